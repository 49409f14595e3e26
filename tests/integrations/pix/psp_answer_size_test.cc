// A bank that answers a location read with more than the client keeps. The client runs in a
// child process whose address space may grow by a few times the cap only; the responder runs in
// another, so its own buffers do not count. An answer past the cap is no answer (False, status
// 500 in the problem record), never std::bad_alloc; one within the cap is read as usual.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include "integrations/pix/endpoint_loc.h"
#include "integrations/pix/pix_cd_loc.h"
#include "integrations/pix/psp_itau.h"
#include "platform/core/datetime.h"
#include "platform/http/tls_test_server.h"

namespace {

constexpr size_t kCap = THTTPSend::kMaxBodyPadrao;
constexpr size_t kMiB = 1024u * 1024u;
// What the client may add to its address space during the call: a small multiple of the cap.
constexpr size_t kFolga = 4 * kCap;

// A field of /proc/self/status, in kB (VmSize, VmHWM...).
long StatusKb(const char* campo) {
  std::ifstream in("/proc/self/status");
  std::string linha;
  const std::string chave = std::string(campo) + ":";
  while (std::getline(in, linha))
    if (linha.rfind(chave, 0) == 0) return std::atol(linha.c_str() + chave.size());
  return -1;
}

// What the client child saw, sent back through a pipe.
struct Visto {
  int ok = -1;
  int status = 0;
  int64_t id = 0;
  int excecao = 0;  // 0 none, 1 std::bad_alloc, 2 another
  char mensagem[256] = {};
};

bool LeTudo(int fd, void* dest, size_t n) {
  auto* p = static_cast<char*>(dest);
  while (n > 0) {
    ssize_t r = read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

void EscreveTudo(int fd, const void* src, size_t n) {
  const auto* p = static_cast<const char*>(src);
  while (n > 0) {
    ssize_t r = write(fd, p, n);
    if (r <= 0) return;
    p += r;
    n -= static_cast<size_t>(r);
  }
}

// The responder in a child process: it answers every request with `resposta`, tells its port,
// and once the parent closes `fim` tells how many body bytes the client took.
struct Responder {
  pid_t pid = -1;
  int porta = 0;
  int fim = -1, relato = -1;

  explicit Responder(const testtls::Response& resposta) {
    testtls::SharedPKI();  // made here, so both children share its files
    int ida[2], volta[2];
    if (pipe(ida) != 0 || pipe(volta) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(ida[1]);
      close(volta[0]);
      testtls::Server server([&](const testtls::Request&) { return resposta; });
      const int p = server.Port();
      EscreveTudo(volta[1], &p, sizeof p);
      char c;
      while (read(ida[0], &c, 1) > 0) {
      }
      const size_t enviados = server.BodyBytesSent();
      EscreveTudo(volta[1], &enviados, sizeof enviados);
      _exit(0);
    }
    close(ida[0]);
    close(volta[1]);
    fim = ida[1];
    relato = volta[0];
    LeTudo(relato, &porta, sizeof porta);
  }
  // Ends the responder; the body bytes the client took.
  size_t Encerra() {
    close(fim);
    size_t enviados = 0;
    LeTudo(relato, &enviados, sizeof enviados);
    close(relato);
    int st;
    waitpid(pid, &st, 0);
    return enviados;
  }
};

// The bank's client in a child process: one ConsultarLocation under the address-space limit.
// Returns false (with the reason) when the child did not report, a crash or a kill.
bool ConsultaNoFilho(int porta, Visto& visto, std::string& falha) {
  int canal[2];
  if (pipe(canal) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(canal[0]);
    Visto v;
    const std::string base = "https://127.0.0.1:" + std::to_string(porta);
    TPixCDPSPItau psp;
    TPixCDLoc pix;
    psp.HostSandbox = psp.HostAPI = psp.HostAutorizacao = base;
    psp.Http().SSL.CAFile = testtls::SharedPKI().caFile;
    psp.OnAntesAutenticar = [](std::string& token, TDateTime& validade) {
      token = "manual";
      validade = Now() + 1.0 / 24;
    };
    pix.SetTimeOut(60000);
    pix.SetNivelLog(4);  // every line the chain writes is built
    pix.SetPSP(&psp);
    // The limit counts from what the process already maps (a sanitizer's shadow included).
    const rlim_t agora = static_cast<rlim_t>(StatusKb("VmSize")) * 1024;
    rlimit lim{agora + kFolga, agora + kFolga};
    setrlimit(RLIMIT_AS, &lim);
    try {
      v.ok = psp.epLoc().ConsultarLocation("123") ? 1 : 0;
      v.status = psp.epLoc().Problema().status;
      v.id = psp.epLoc().LocCompleta().id;
    } catch (const std::bad_alloc&) {
      v.excecao = 1;
    } catch (const std::exception& e) {
      v.excecao = 2;
      std::snprintf(v.mensagem, sizeof v.mensagem, "%s", e.what());
    }
    EscreveTudo(canal[1], &v, sizeof v);
    _exit(0);
  }
  close(canal[1]);
  const bool leu = LeTudo(canal[0], &visto, sizeof visto);
  close(canal[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (!leu) {
    falha = WIFSIGNALED(st) ? "the client died of signal " + std::to_string(WTERMSIG(st))
                            : "the client exited with " + std::to_string(WEXITSTATUS(st)) + " without a result";
    return false;
  }
  return true;
}

TEST(PspAnswerSize, AnswersPastTheCapAreNoAnswerAndMemoryStaysBounded) {
  struct Case {
    const char* nome;
    size_t filler;        // blanks after a location's JSON
    bool announceLength;  // Content-Length sent
    bool aceita;          // read as the location
    size_t maxEnviado;    // body bytes the client may take (0: any)
  } cases[] = {
      // Read until the cap, then dropped: the body ends only with the connection.
      {"300 MB without a length", 300 * kMiB, false, false, 0},
      // Refused on its header: the client takes no more than the sockets hold in between.
      {"300 MB announced", 300 * kMiB, true, false, kCap / 2},
      {"1 GB announced", 1024 * kMiB, true, false, kCap / 2},
      // Within the cap: an answer like any other.
      {"8 MB within the cap", 8 * kMiB, true, true, 0},
      {"8 MB within the cap, no length", 8 * kMiB, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    testtls::Response r;
    r.body = R"({"id": 123, "txid": "TX123", "location": "pix.example.com/qr/v2/loc123"})";
    r.filler = c.filler;
    r.announceLength = c.announceLength;
    Responder banco(r);
    ASSERT_GT(banco.porta, 0);
    Visto v;
    std::string falha;
    const bool relatou = ConsultaNoFilho(banco.porta, v, falha);
    const size_t enviados = banco.Encerra();
    if (!relatou) {
      ADD_FAILURE() << falha;
      continue;
    }
    EXPECT_EQ(v.excecao, 0) << (v.excecao == 1 ? "std::bad_alloc" : v.mensagem);
    if (c.aceita) {
      EXPECT_EQ(v.ok, 1);
      EXPECT_EQ(v.id, 123);
    } else {
      EXPECT_EQ(v.ok, 0);
      EXPECT_EQ(v.status, 500);
      EXPECT_EQ(v.id, 0);
    }
    if (c.maxEnviado) EXPECT_LT(enviados, c.maxEnviado);
  }
}

}  // namespace
