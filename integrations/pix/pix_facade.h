// The PIX facade: stateless operations through which a boleto title creates and queries the
// PIX charges and locations of a receiver at bank 341. Each call builds its own PIX component
// and bank PSP, configures them from TConfiguracaoPix, works, and frees both; nothing survives
// between calls. A bank code other than 341 answers empty without any request.
#pragma once
#include <string>

#include "integrations/pix/pix_cobranca.h"
#include "platform/core/datetime.h"

class TPixCDLoc;
class TPixCDPSPItau;

struct TConfiguracaoPix {
  std::string ChavePIX;
  std::string RecebedorNome;
  std::string RecebedorCEP;
  std::string RecebedorCidade;
  std::string RecebedorUF;
  int Ambiente = 0;  // 0 test, 1 production, 2 pre-production
  int TimeOut = 0;
  double CodigoBanco = 0;
  std::string ClientID;
  std::string ClientSecret;
  std::string ArqChavePrivada;
  std::string ArqCertificado;
  // Endpoint settings; empty keeps the bank's published addresses and the system's CA store.
  std::string HostAutorizacao;
  std::string HostAPI;
  std::string HostSandbox;
  std::string ArqCAConfiavel;
};

struct TCobranca {
  std::string CompradorDocumento;
  std::string CompradorNome;
  TDateTime Vencimento = 0;
  int DiasPagarAposVenc = 0;
  double ValorOriginal = 0;
  int MultaModaliade = 0;
  double MultaValorPerc = 0;
  int JurosModaliade = 0;
  double JurosValorPerc = 0;
  int DescontoModaliade = 0;
  double DescontoValorPerc = 0;
  int TempoExpiracao = 0;
  bool AlterarValor = false;
  std::string QR_TXID;
  std::string QR_IDLOCATION;
  std::string QR_LOCATION;
};

struct TDadosQrCode {
  std::string idLocation;
  std::string Location;
  std::string QrCode;
  std::string IdTX;
  bool Vazio() const { return idLocation.empty() && Location.empty() && QrCode.empty() && IdTX.empty(); }
};

struct TDadosPagamento {
  std::string endToEndId;
  double Valor = 0;
  TDateTime DataHora = 0;
  TPagPIXStatusCobranca Status = TPagPIXStatusCobranca::stcNENHUM;
  std::string Retorno;
};

// Receiver, PSP link and credentials (bank 341 only), environment and time-out.
bool ConfigurarPixLoc(TConfiguracaoPix Config, TPixCDLoc& PixCD, TPixCDPSPItau& PSP);

TDadosQrCode CriarCobrancaImediataPix(TConfiguracaoPix Config, TCobranca Cobranca);
TDadosQrCode CriarCobrancaVencimentoPix(TConfiguracaoPix Config, TCobranca Cobranca);
bool CancelarCobrancaVencimentoPix(TConfiguracaoPix Config, TCobranca Cobranca);
bool ConsultarPagamentoPix(TConfiguracaoPix Config, TCobranca Cobranca, TDadosPagamento& Pagamento,
                           TPagPIXCobCompleta& CobCompleta);
TDadosQrCode CriarLocationPix(TConfiguracaoPix Config, TCobranca Cobranca);
TDadosQrCode ConsultarLocationPix(TConfiguracaoPix Config, TCobranca Cobranca);
TDadosQrCode ReaproveitarCobrancaPix(TCobranca Cobranca, TPixCDLoc& PixCD);
TDadosQrCode MontarQrCodeLocationPix(TConfiguracaoPix Config, TCobranca Cobranca);

// 32 upper-case hexadecimal digits; empty when no GUID can be made.
std::string NovoTxId();
