/*
 * Turns a title's data into PIX charges, locations and QR codes. An operation that talks to the
 * bank creates a Pilha, configures it with ConfigurarPixLoc, runs one endpoint and copies the
 * answer into a result that owns its data. QR text comes from the bank's answer when it supplies
 * one, and is otherwise built from the location. A refused creation yields an empty TDadosQrCode,
 * while invalid receiver or debtor data raises an exception before a request goes out.
 */
#include "integrations/pix/pix_facade.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "integrations/pix/br_code.h"
#include "integrations/pix/endpoint_loc.h"
#include "integrations/pix/pix_cd_loc.h"
#include "integrations/pix/pix_texts.h"
#include "integrations/pix/psp_itau.h"
#include "platform/core/text.h"

using nlohmann::json;

namespace {

// Component and PSP of one call; the component is freed first.
struct Pilha {
  std::unique_ptr<TPixCDPSPItau> psp = std::make_unique<TPixCDPSPItau>();
  // Members are destroyed in reverse order of declaration, so this one must stay after psp:
  // ConfigurarPixLoc gives it the PSP's address.
  std::unique_ptr<TPixCDLoc> pix = std::make_unique<TPixCDLoc>();
};

// Amounts go out with two decimals after rounding to the nearest ten-thousandth.
std::string Decimal(double v) {
  int64_t raw = Currency::FromDouble(v).Raw;
  // Raw counts ten-thousandths, and half a cent rounds away from zero: 1.005 is 10050, plus 50 is
  // 10100, which gives 101 cents and "1.01".
  int64_t cents = (raw >= 0 ? raw + 50 : raw - 50) / 100;
  char buf[32];
  // The sign is written separately because the whole part of a value such as -50 cents is 0 and
  // would lose it; the result is "-0.50".
  snprintf(buf, sizeof buf, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100, std::llabs(cents) % 100);
  return buf;
}

std::string Data(TDateTime d) { return DateTimeToIso(d).substr(0, 10); }

// Adds the debtor only when there is a name; a document alone is ignored. A name without a
// document raises the base Exception, which a handler for EPagPixException does not catch.
void AplicarDevedor(const TCobranca& c, json& cob) {
  std::string nome = Trim(c.CompradorNome);
  if (nome.empty()) return;
  std::string doc = pix::SomenteNumeros(c.CompradorDocumento);
  if (doc.empty()) throw Exception("Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
  json dev = json::object();
  // Length only picks the validator, which then demands the exact size: 9 digits fail as a CPF and
  // 12 fail as a CNPJ.
  if (doc.size() <= 11) {
    if (!pix::ValidarCPF(doc)) throw EPagPixException("CPF inválido: " + doc);
    dev["cpf"] = doc;
  } else {
    if (!pix::ValidarCNPJ(doc)) throw EPagPixException("CNPJ inválido: " + doc);
    dev["cnpj"] = doc;
  }
  dev["nome"] = nome;
  cob["devedor"] = dev;
}

// Prefers the bank's own copy-and-paste text and builds the QR code from the location otherwise.
// An answer without a location id gives idLocation "0", not an empty string.
TDadosQrCode RespostaDaCobranca(TPixCDLoc& pix, const TPagPIXCobCompleta& cob, const std::string& txid) {
  TDadosQrCode r;
  r.QrCode = Trim(cob.pixCopiaECola());
  if (r.QrCode.empty()) r.QrCode = pix.GerarQRCodeDinamico(cob.locLocation());
  r.idLocation = std::to_string(cob.locId());
  r.Location = cob.locLocation();
  r.IdTX = txid;
  return r;
}

}  // namespace

// A GUID in braces has 38 characters; dropping two braces and four dashes leaves the 32 digits.
std::string NovoTxId() {
  std::string g = pix::NovoGUID(), out;
  for (char c : g)
    if (c != '{' && c != '}' && c != '-') out += c;
  return out;
}

// For another bank the receiver, environment and time-out are still set, but the PSP is neither
// linked nor given credentials, and false tells the caller to stop. SetUF can raise on an unknown
// state code.
bool ConfigurarPixLoc(TConfiguracaoPix Config, TPixCDLoc& PixCD, TPixCDPSPItau& PSP) {
  PixCD.Recebedor().SetNome(Config.RecebedorNome);
  PixCD.Recebedor().SetCEP(Config.RecebedorCEP);
  PixCD.Recebedor().SetCidade(Config.RecebedorCidade);
  PixCD.Recebedor().SetUF(Config.RecebedorUF);
  bool ok = Config.CodigoBanco == 341;
  if (ok) {
    PixCD.SetPSP(&PSP);
    PSP.SetChavePIX(Config.ChavePIX);
    PSP.SetClientID(Config.ClientID);
    PSP.SetClientSecret(Config.ClientSecret);
    PSP.SetArquivoChavePrivada(Config.ArqChavePrivada);
    PSP.SetArquivoCertificado(Config.ArqCertificado);
    if (!Config.HostAutorizacao.empty()) PSP.HostAutorizacao = Config.HostAutorizacao;
    if (!Config.HostAPI.empty()) PSP.HostAPI = Config.HostAPI;
    if (!Config.HostSandbox.empty()) PSP.HostSandbox = Config.HostSandbox;
    PSP.Http().SSL.CAFile = Config.ArqCAConfiavel;
  }
  PixCD.SetAmbiente(static_cast<TPagPixCDAmbienteLoc>(Config.Ambiente));
  PixCD.SetTimeOut(Config.TimeOut);
  return ok;
}

// Rebuilds the result from the identifiers stored with the title, without asking the bank about
// the charge. An exception while building the QR code is swallowed and leaves QrCode empty with
// the other fields filled; CriarCobrancaImediataPix reads that as a signal to create a new charge.
TDadosQrCode ReaproveitarCobrancaPix(TCobranca Cobranca, TPixCDLoc& PixCD) {
  TDadosQrCode r;
  if (Cobranca.QR_TXID.empty() || Cobranca.QR_LOCATION.empty()) return r;
  r.Location = Cobranca.QR_LOCATION;
  r.idLocation = Cobranca.QR_IDLOCATION;
  r.IdTX = Cobranca.QR_TXID;
  try {
    r.QrCode = PixCD.GerarQRCodeDinamico(Cobranca.QR_LOCATION, Cobranca.QR_TXID);
  } catch (...) {
    r.QrCode.clear();
  }
  return r;
}

TDadosQrCode CriarCobrancaImediataPix(TConfiguracaoPix Config, TCobranca Cobranca) {
  Pilha p;
  TDadosQrCode r;
  if (!ConfigurarPixLoc(Config, *p.pix, *p.psp)) return r;
  json cob = json::object();
  cob["calendario"] = {{"expiracao", Cobranca.TempoExpiracao}};
  AplicarDevedor(Cobranca, cob);
  cob["valor"] = {{"original", Decimal(Cobranca.ValorOriginal)}, {"modalidadeAlteracao", Cobranca.AlterarValor ? 1 : 0}};
  cob["chave"] = p.psp->ChavePIX();
  TPagPixEndPointCob ep(p.psp.get());
  // A stored charge is reused only if the bank finds it and reports it as ATIVA. A paid, removed
  // or unknown one falls through to a new charge with a fresh txid.
  if (!Cobranca.QR_TXID.empty() && ep.Consultar("/cob", Cobranca.QR_TXID) &&
      ep.CobCompleta().status() == TPagPIXStatusCobranca::stcATIVA)
    r = ReaproveitarCobrancaPix(Cobranca, *p.pix);
  if (r.QrCode.empty()) {
    std::string txid = NovoTxId();
    if (ep.Criar("/cob", txid, cob.dump()))
      r = RespostaDaCobranca(*p.pix, ep.CobCompleta(), txid);
    else
      r = TDadosQrCode{};
  }
  return r;
}

TDadosQrCode CriarCobrancaVencimentoPix(TConfiguracaoPix Config, TCobranca Cobranca) {
  Pilha p;
  TDadosQrCode r;
  if (!ConfigurarPixLoc(Config, *p.pix, *p.psp)) return r;
  json cob = json::object();
  cob["calendario"] = {{"dataDeVencimento", Data(Cobranca.Vencimento)},
                       {"validadeAposVencimento", Cobranca.DiasPagarAposVenc}};
  AplicarDevedor(Cobranca, cob);
  json valor = {{"original", Decimal(Cobranca.ValorOriginal)}};
  valor["multa"] = {{"modalidade", Cobranca.MultaModaliade}, {"valorPerc", Decimal(Cobranca.MultaValorPerc)}};
  valor["juros"] = {{"modalidade", Cobranca.JurosModaliade}, {"valorPerc", Decimal(Cobranca.JurosValorPerc)}};
  json desconto = {{"modalidade", Cobranca.DescontoModaliade}};
  // Modes 1 and 2 carry a list of dated discounts, here a single entry valid to the due date; the
  // other modes carry the value directly.
  if (Cobranca.DescontoModaliade == 1 || Cobranca.DescontoModaliade == 2)
    desconto["descontoDataFixa"] = json::array(
        {{{"data", Data(Cobranca.Vencimento)}, {"valorPerc", Decimal(Cobranca.DescontoValorPerc)}}});
  else
    desconto["valorPerc"] = Decimal(Cobranca.DescontoValorPerc);
  valor["desconto"] = desconto;
  cob["valor"] = valor;
  cob["chave"] = p.psp->ChavePIX();
  std::string txid = NovoTxId();
  TPagPixEndPointCob ep(p.psp.get());
  if (ep.Criar("/cobv", txid, cob.dump())) r = RespostaDaCobranca(*p.pix, ep.CobCompleta(), txid);
  return r;
}

bool CancelarCobrancaVencimentoPix(TConfiguracaoPix Config, TCobranca Cobranca) {
  // Without a txid there is no charge to cancel, so this counts as success and no request is made.
  if (Cobranca.QR_TXID.empty()) return true;
  Pilha p;
  if (!ConfigurarPixLoc(Config, *p.pix, *p.psp)) return false;
  json rev = {{"status", StatusCobrancaParaTexto(TPagPIXStatusCobranca::stcREMOVIDA_PELO_USUARIO_RECEBEDOR)}};
  TPagPixEndPointCob ep(p.psp.get());
  return ep.Revisar("/cobv", Cobranca.QR_TXID, rev.dump());
}

// Reports the state of a charge under "/cob". With an empty txid it returns true, and for another
// bank false, in both cases leaving the two output arguments untouched, so the caller must
// initialise them.
bool ConsultarPagamentoPix(TConfiguracaoPix Config, TCobranca Cobranca, TDadosPagamento& Pagamento,
                           TPagPIXCobCompleta& CobCompleta) {
  if (Cobranca.QR_TXID.empty()) return true;
  Pilha p;
  if (!ConfigurarPixLoc(Config, *p.pix, *p.psp)) return false;
  TPagPixEndPointCob ep(p.psp.get());
  bool ok = ep.Consultar("/cob", Cobranca.QR_TXID);
  // Copied even when the query fails. Enviar has emptied the charge by then, so the status becomes
  // stcNENHUM and Retorno "{}", with false as the return value.
  CobCompleta.Assign(ep.CobCompleta());
  Pagamento.Valor = 0;
  Pagamento.DataHora = 0;
  Pagamento.endToEndId.clear();
  Pagamento.Status = CobCompleta.status();
  Pagamento.Retorno = CobCompleta.AsJSON();
  auto pagamentos = CobCompleta.pix();
  // Payment data is filled only for a concluded charge that lists a payment, and from the first
  // entry alone; in other states amount and date stay 0.
  if (Pagamento.Status == TPagPIXStatusCobranca::stcCONCLUIDA && !pagamentos.empty()) {
    Pagamento.Valor = pagamentos[0].valor;
    Pagamento.endToEndId = pagamentos[0].endToEndId;
    Pagamento.DataHora = pagamentos[0].horario;
  }
  return ok;
}

// Reserves a location under a new txid; nothing is read from the title, hence the unnamed
// parameter.
TDadosQrCode CriarLocationPix(TConfiguracaoPix Config, TCobranca) {
  Pilha p;
  TDadosQrCode r;
  if (!ConfigurarPixLoc(Config, *p.pix, *p.psp)) return r;
  auto& ep = p.psp->epLoc();
  ep.LocSolicitada().Clear();
  if (!ep.CriarLocation(NovoTxId())) return r;
  r.QrCode = Trim(ep.CopiaECola());
  if (r.QrCode.empty()) r.QrCode = p.pix->GerarQRCodeDinamico(ep.LocCompleta().location);
  r.idLocation = std::to_string(ep.LocCompleta().id);
  r.Location = ep.LocCompleta().location;
  r.IdTX = ep.LocCompleta().txId;
  return r;
}

// Looks the location up by its stored id. Unlike CriarLocationPix, it always builds the QR code
// from the location returned.
TDadosQrCode ConsultarLocationPix(TConfiguracaoPix Config, TCobranca Cobranca) {
  Pilha p;
  TDadosQrCode r;
  if (!ConfigurarPixLoc(Config, *p.pix, *p.psp)) return r;
  auto& ep = p.psp->epLoc();
  ep.LocSolicitada().Clear();
  if (!ep.ConsultarLocation(Cobranca.QR_IDLOCATION)) return r;
  r.QrCode = p.pix->GerarQRCodeDinamico(ep.LocCompleta().location);
  r.idLocation = std::to_string(ep.LocCompleta().id);
  r.Location = ep.LocCompleta().location;
  r.IdTX = ep.LocCompleta().txId;
  return r;
}

// Works purely from stored data: no PSP is created and the bank code is not checked. Both the
// location id and the location are required, otherwise the result is empty.
TDadosQrCode MontarQrCodeLocationPix(TConfiguracaoPix Config, TCobranca Cobranca) {
  TDadosQrCode r;
  if (Cobranca.QR_IDLOCATION.empty() || Cobranca.QR_LOCATION.empty()) return r;
  r.Location = Cobranca.QR_LOCATION;
  r.idLocation = Cobranca.QR_IDLOCATION;
  r.IdTX = Cobranca.QR_TXID;
  TPagPIXQRCodeDinamico qr;
  qr.Clear();
  qr.NomeRecebedor = Config.RecebedorNome;
  qr.CidadeRecebedor = Config.RecebedorCidade;
  qr.CEPRecebedor = Config.RecebedorCEP;
  qr.URL = Cobranca.QR_LOCATION;
  // Without a txid the field keeps whatever Clear gave it.
  if (!Cobranca.QR_TXID.empty()) qr.TxId = Cobranca.QR_TXID;
  r.QrCode = qr.AsString();
  return r;
}
