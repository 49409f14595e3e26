/*
 * Feeds the title's PIX settings to the facade functions and keeps their answer in QRCodePix. When
 * Gerar is 1, each public method builds two input copies with Configuracao and Cobranca, makes its
 * calls with them and stores the result. Methods returning TQrCodePIX& hand out the member itself,
 * so a later call changes what the caller sees. The three Gerar methods let a failed create call
 * reach the caller, while the two queries swallow exceptions.
 */
#include "integrations/boleto/bol_titulo.h"

#include "platform/core/format.h"
#include "platform/core/text.h"

TConfiguracaoPix TBolTitulo::Configuracao() const {
  const auto& e = EmissaoQrCode;
  TConfiguracaoPix c;
  c.ChavePIX = e.ChavePIX;
  c.RecebedorNome = e.RecebedorNome;
  c.RecebedorCEP = e.RecebedorCEP;
  c.RecebedorCidade = e.RecebedorCidade;
  c.RecebedorUF = e.RecebedorUF;
  c.Ambiente = e.Ambiente;
  c.TimeOut = e.TimeOut;
  c.CodigoBanco = e.CodigoBanco;
  c.ClientID = e.ClientID;
  c.ClientSecret = e.ClientSecret;
  c.ArqChavePrivada = e.ArqChavePrivada;
  c.ArqCertificado = e.ArqCertificado;
  c.HostAutorizacao = e.HostAutorizacao;
  c.HostAPI = e.HostAPI;
  c.HostSandbox = e.HostSandbox;
  c.ArqCAConfiavel = e.ArqCAConfiavel;
  return c;
}

TCobranca TBolTitulo::Cobranca(bool vencimento) const {
  const auto& e = EmissaoQrCode;
  TCobranca c;
  c.CompradorDocumento = e.CompradorDocumento;
  c.CompradorNome = e.CompradorNome;
  c.Vencimento = e.Vencimento;
  c.DiasPagarAposVenc = e.DiasPagarAposVenc;
  c.ValorOriginal = e.ValorOriginal;
  c.MultaModaliade = e.MultaModaliade;
  c.MultaValorPerc = e.MultaValorPerc;
  c.JurosModaliade = e.JurosModaliade;
  c.JurosValorPerc = e.JurosValorPerc;
  c.DescontoModaliade = e.DescontoModaliade;
  c.DescontoValorPerc = e.DescontoValorPerc;
  c.QR_TXID = e.TXID;
  // TempoExpiracao, AlterarValor and the location fields are passed only when vencimento is false;
  // otherwise they keep TCobranca's own defaults.
  if (!vencimento) {
    c.TempoExpiracao = e.TempoExpiracao;
    c.AlterarValor = e.AlterarValor;
    c.QR_IDLOCATION = e.idLocation;
    c.QR_LOCATION = e.Location;
  }
  return c;
}

void TBolTitulo::Copiar(const TDadosQrCode& r) {
  QRCodePix.QrCode = r.QrCode;
  QRCodePix.idLocation = r.idLocation;
  QRCodePix.Location = r.Location;
  QRCodePix.IdTX = r.IdTX;
}

TQrCodePIX& TBolTitulo::GerarCobrancaImediataPix() {
  if (EmissaoQrCode.Gerar != 1) {
    QRCodePix.Limpar();
    return QRCodePix;
  }
  TConfiguracaoPix cfg = Configuracao();
  TCobranca cob = Cobranca(false);
  QRCodePix.QrCode.clear();
  // cob was copied above, so it still carries the former TXID; clearing the field here affects
  // only later calls.
  EmissaoQrCode.TXID.clear();
  Copiar(CriarCobrancaImediataPix(cfg, cob));
  return QRCodePix;
}

TQrCodePIX& TBolTitulo::GerarCobrancaPix() {
  if (EmissaoQrCode.Gerar != 1) {
    QRCodePix.Limpar();
    return QRCodePix;
  }
  TConfiguracaoPix cfg = Configuracao();
  TCobranca cob = Cobranca(true);
  // The former charge is cancelled through the TXID that cob copied, so cob must be built before
  // the field is cleared below.
  if (!EmissaoQrCode.TXID.empty()) {
    try {
      CancelarCobrancaVencimentoPix(cfg, cob);
    } catch (...) {
      // The old charge stays as it is; the new one is created all the same.
    }
  }
  EmissaoQrCode.TXID.clear();
  Copiar(CriarCobrancaVencimentoPix(cfg, cob));
  return QRCodePix;
}

TQrCodePIX& TBolTitulo::GerarLocationPix() {
  if (EmissaoQrCode.Gerar != 1) {
    QRCodePix.Limpar();
    return QRCodePix;
  }
  TConfiguracaoPix cfg = Configuracao();
  TCobranca cob = Cobranca(false);
  QRCodePix.IdTX = EmissaoQrCode.TXID;
  if (!Trim(EmissaoQrCode.idLocation).empty()) {
    TDadosQrCode r = MontarQrCodeLocationPix(cfg, cob);
    QRCodePix.QrCode = r.QrCode;
    QRCodePix.idLocation = r.idLocation;
    QRCodePix.Location = r.Location;
    // The TXID set before the call survives when the answer brings none, which is why Copiar is
    // not used here.
    if (!Trim(r.IdTX).empty()) QRCodePix.IdTX = r.IdTX;
  } else {
    EmissaoQrCode.TXID.clear();
    Copiar(CriarLocationPix(cfg, cob));
  }
  return QRCodePix;
}

namespace {
// The location id read as a number with the process's format; throws on non-numbers.
double IdNumerico(const std::string& s) { return StrToFloat(s); }
}  // namespace

TQrCodePIX& TBolTitulo::ConsultarLocation() {
  if (EmissaoQrCode.Gerar != 1) return QRCodePix;
  try {
    TConfiguracaoPix cfg = Configuracao();
    TCobranca cob = Cobranca(false);
    QRCodePix.QrCode.clear();
    // A non-numeric id throws here, after QrCode was cleared, so the caller gets no QR text beside
    // the earlier location and IdTX; an id of 0 skips the query with the same outcome.
    if (IdNumerico(EmissaoQrCode.idLocation) > 0) {
      EmissaoQrCode.TXID.clear();
      Copiar(ConsultarLocationPix(cfg, cob));
    }
  } catch (...) {
    // The query answers with what it holds.
  }
  return QRCodePix;
}

std::unique_ptr<TConsultaImediata> TBolTitulo::ConsultarCobrancaImediataTXId() {
  auto r = std::make_unique<TConsultaImediata>();
  if (EmissaoQrCode.Gerar != 1) return r;
  try {
    TConfiguracaoPix cfg = Configuracao();
    TCobranca cob = Cobranca(false);
    QRCodePix.QrCode.clear();
    std::string idTxLocation;
    if (IdNumerico(EmissaoQrCode.idLocation) > 0) {
      EmissaoQrCode.TXID.clear();
      TDadosQrCode loc = ConsultarLocationPix(cfg, cob);
      Copiar(loc);
      idTxLocation = loc.IdTX;
    }
    r->QrCodePIX = QRCodePix;
    r->ConsultaJson = idTxLocation;
    // IdTX may come from the location just read or, when the id is 0, from an earlier call on this
    // title. cob was built before that, so the value is set in it here.
    if (!QRCodePix.IdTX.empty()) {
      cob.QR_TXID = QRCodePix.IdTX;
      EmissaoQrCode.TXID = QRCodePix.IdTX;
      TDadosPagamento pg;
      // pg is copied over only after the query returns; if it throws, DadosPagamento keeps its
      // defaults.
      ConsultarPagamentoPix(cfg, cob, pg, r->CobCompleta);
      r->RetornoJson = r->CobCompleta.AsJSON();
      r->DadosPagamento.endToEndId = pg.endToEndId;
      r->DadosPagamento.Valor = pg.Valor;
      r->DadosPagamento.DataHora = pg.DataHora;
      r->DadosPagamento.Status = pg.Status;
      r->DadosPagamento.Retorno = pg.Retorno;
    }
  } catch (...) {
    // The result keeps what was filled before the failure.
  }
  return r;
}
