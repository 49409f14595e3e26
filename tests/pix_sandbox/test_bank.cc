// pix-test-bank DIR: a bank-341 PIX sandbox on 127.0.0.1 for trying a host's PIX calls without
// the bank. It answers the token, location and charge requests as the PIX tests' bank does
// (client secret "segredo-do-cliente"), with a certificate of its own CA, written to DIR/ca.pem.
// It prints its address (also in DIR/url) once it listens and goes on in the background; it
// stops by itself 5 seconds after its last request, or 60 seconds after it started.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "integrations/pix/fake_bank.h"
#include "platform/http/tls_test_server.h"

namespace {

using Relogio = std::chrono::steady_clock;

int Servidor(const std::filesystem::path& dir) {
  std::atomic<long> ultimo{0};
  std::atomic<int> pedidos{0};
  const auto inicio = Relogio::now();
  fakebank::Bank banco;
  testtls::Server servidor(
      [&](const testtls::Request& r) {
        ++pedidos;
        ultimo = std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - inicio).count();
        return banco(r);
      },
      false, 1000, 60);
  std::ofstream(dir / "ca.pem", std::ios::binary) << testtls::Pem(testtls::SharedPKI().ca.cert);
  {
    std::ofstream(dir / "url.tmp") << servidor.BaseUrl() << "\n";
  }
  std::filesystem::rename(dir / "url.tmp", dir / "url");
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long agora = std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - inicio).count();
    if (agora > 60000 || (pedidos > 0 && agora - ultimo > 5000)) break;
  }
  std::filesystem::remove(dir / "url");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pix-test-bank DIR\n";
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::remove(dir / "url", ec);
  const pid_t filho = fork();
  if (filho < 0) {
    perror("pix-test-bank: fork");
    return 1;
  }
  if (filho == 0) {
    // In the background: no terminal, no inherited output the caller would wait on.
    setsid();
    const int nulo = open("/dev/null", O_RDWR);
    if (nulo >= 0) {
      dup2(nulo, 0);
      dup2(nulo, 1);
      dup2(nulo, 2);
      if (nulo > 2) close(nulo);
    }
    // exit, not _exit: the certificates' temporary folder goes with the process.
    std::exit(Servidor(dir));
  }
  for (int i = 0; i < 100; ++i) {
    std::ifstream in(dir / "url");
    std::string url;
    if (in >> url) {
      std::cout << url << "\n";
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::cerr << "pix-test-bank: the bank did not start\n";
  kill(filho, SIGTERM);
  return 1;
}
