// pix-example: how a host creates and reuses a PIX charge through a boleto title.
//
//   PIX_CLIENT_ID=... PIX_CLIENT_SECRET=... pix-example SANDBOX_URL [CA_FILE]
//
// The title's EmissaoQrCode takes the receiver's settings, the bank's credentials and the
// charge; GerarCobrancaImediataPix answers in QRCodePix (the BR Code to show as a QR symbol or
// to copy, the TxId and the location). The host stores the TxId and the location with its
// title: given back, the next call reuses the charge while the bank reports it active instead
// of creating another. Credentials come from the environment, never from the command line.
// Exit codes: 0 done, 1 failed (the bank's or the transport's error on stderr), 2 bad usage.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "integrations/boleto/bol_titulo.h"

namespace {

void Mostra(const char* titulo, const TQrCodePIX& qr) {
  std::cout << titulo << "\n"
            << "  TxId:        " << qr.IdTX << "\n"
            << "  location id: " << qr.idLocation << "\n"
            << "  location:    " << qr.Location << "\n"
            << "  BR Code:     " << qr.QrCode << "\n";
}

std::string Ambiente(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? v : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: PIX_CLIENT_ID=... PIX_CLIENT_SECRET=... pix-example SANDBOX_URL [CA_FILE]\n";
    return 2;
  }
  TBolTitulo titulo;
  TEmissaoQrCode& e = titulo.EmissaoQrCode;
  e.Gerar = 1;  // any other value: the PIX methods answer empty and send nothing
  // The receiver: its PIX key, name, city, state and postal code (printed in the BR Code).
  e.ChavePIX = "financeiro@valedotaquari.com.br";
  e.RecebedorNome = "Frigorifico Vale do Taquari Ltda";
  e.RecebedorCidade = "Lajeado";
  e.RecebedorUF = "RS";
  e.RecebedorCEP = "95900-000";
  // The bank: 341 is the only one the chain speaks to; 0 test (the bank's sandbox),
  // 1 production, 2 pre-production (the sandbox too).
  e.CodigoBanco = 341;
  e.Ambiente = 0;
  e.TimeOut = 15000;
  e.ClientID = Ambiente("PIX_CLIENT_ID");
  e.ClientSecret = Ambiente("PIX_CLIENT_SECRET");
  // In production also the client certificate and its key (files the bank issued):
  // e.ArqCertificado = "/etc/plant/pix/cert.pem"; e.ArqChavePrivada = "/etc/plant/pix/key.pem";
  // The sandbox's address in place of the bank's published one, and the CA that signed it
  // (empty: the system's trusted CAs).
  e.HostSandbox = argv[1];
  if (argc == 3) e.ArqCAConfiavel = argv[2];
  // The charge: the payer (name and CPF or CNPJ, or neither), the amount, its lifetime.
  e.CompradorNome = "Supermercados Bom Preco Ltda";
  e.CompradorDocumento = "12.790.436/0001-00";
  e.ValorOriginal = 1523.40;
  e.TempoExpiracao = 3600;
  try {
    const TQrCodePIX& nova = titulo.GerarCobrancaImediataPix();
    if (nova.IdTX.empty()) {
      std::cerr << "pix-example: the bank created no charge\n";
      return 1;
    }
    Mostra("charge created", nova);
    // What the host keeps with its title.
    const std::string txid = nova.IdTX;
    e.TXID = nova.IdTX;
    e.idLocation = nova.idLocation;
    e.Location = nova.Location;
    const TQrCodePIX& outra = titulo.GerarCobrancaImediataPix();
    Mostra(outra.IdTX == txid ? "charge reused (still active at the bank)" : "charge created anew", outra);
  } catch (const std::exception& ex) {
    std::cerr << "pix-example: " << ex.what() << "\n";
    return 1;
  }
  return 0;
}
