// The PIX side of a boleto title: its PIX settings and charge (EmissaoQrCode), the last PIX
// answer (QRCodePix) and the five methods that call the PIX facade. Gerar = 1 enables them.
#pragma once
#include <memory>
#include <string>

#include "integrations/pix/pix_cobranca.h"
#include "integrations/pix/pix_facade.h"
#include "platform/core/datetime.h"

struct TEmissaoQrCode {
  int Gerar = 0;
  std::string ChavePIX, RecebedorNome, RecebedorCEP, RecebedorCidade, RecebedorUF;
  int Ambiente = 0;
  int TimeOut = 0;
  double CodigoBanco = 0;
  std::string ClientID, ClientSecret, ArqChavePrivada, ArqCertificado;
  // Endpoint settings passed to the facade (empty: the bank's published addresses).
  std::string HostAutorizacao, HostAPI, HostSandbox, ArqCAConfiavel;
  std::string CompradorDocumento, CompradorNome;
  TDateTime Vencimento = 0;
  int DiasPagarAposVenc = 0;
  double ValorOriginal = 0;
  double ValorAbatimento = 0;
  int MultaModaliade = 0;
  double MultaValorPerc = 0;
  int JurosModaliade = 0;
  double JurosValorPerc = 0;
  int DescontoModaliade = 0;
  double DescontoValorPerc = 0;
  int TempoExpiracao = 0;
  bool AlterarValor = false;
  std::string TXID, idLocation, Location;
};

struct TQrCodePIX {
  std::string idLocation, Location, QrCode, IdTX;
  void Limpar() { *this = {}; }
};

struct TPagamentoPix {
  std::string endToEndId;
  double Valor = 0;
  TDateTime DataHora = 0;
  TPagPIXStatusCobranca Status = TPagPIXStatusCobranca::stcNENHUM;
  std::string Retorno;
};

// Answer of the payment query; owned by the caller, shares nothing with the title.
struct TConsultaImediata {
  TQrCodePIX QrCodePIX;
  TPagPIXCobCompleta CobCompleta;
  TPagamentoPix DadosPagamento;
  std::string ConsultaJson;
  std::string RetornoJson;
};

struct TCedenteBoleto {
  std::string CodigoBanco;
  int CobrancaRegistrada = 1;
};

class TBolTitulo {
 public:
  TEmissaoQrCode EmissaoQrCode;
  TQrCodePIX QRCodePix;
  TCedenteBoleto Cedente;

  TQrCodePIX& GerarCobrancaImediataPix();
  TQrCodePIX& GerarCobrancaPix();
  TQrCodePIX& GerarLocationPix();
  TQrCodePIX& ConsultarLocation();
  std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId();

 private:
  TConfiguracaoPix Configuracao() const;
  TCobranca Cobranca(bool vencimento) const;
  void Copiar(const TDadosQrCode& r);
};
