/*
 * Describes one SOAP interface and enters it in the invocation registry. Under a mutex, a load
 * counter lets nested load calls register once; the matching finalize calls only lower the counter
 * and leave the registry as it is.
 */
#include "integrations/misc/ATMWebSvr.h"

#include <mutex>

#include "integrations/misc/soap_tables.h"

namespace integrations {

using namespace soap;

namespace {

std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

const TInterfaceInfo& ATMWebSvrPortType() {
  // Built on the first call, with initialization guarded by the language, so later calls return
  // the same object. Each string lists a method with its parameter names.
  static const TInterfaceInfo intf = StringInterface(
      "ATMWebSvrPortType", "{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}",
      {"averbaCTe(usuario senha codatm xmlCTe)", "averbaCTe20(usuario senha codatm xmlCTe)",
       "averbaNFe(usuario senha codatm xmlNFe)", "averbaNFe20(usuario senha codatm xmlNFe)",
       "averbaATM(usuario senha codatm Serie Numero UFOrigem UFDestino Urbano TipoMercadoria ValorMercadoria Placa "
       "CodigoLiberacao CPFMotorista CNPJEmissor OCD IC RI TranspProprio DataEmissao TipoDocto TipoTransporte "
       "TipoMovimento TaxaRCFDC PercursoComplementar PercursoComplementarTransporte PercursoComplementarUFOrigem "
       "PercursoComplementarUFDestino RGMotorista Ramo Filial Rastreado Escolta Observacoes ValorContainner "
       "ValorAcessorios MeiosProprios DataEmbarque ValorFrete ValorDespesas ValorImpostos ValorLucrosEsperados "
       "ValorAvarias CodigoDaMercadoria HoraEmbarque CEPOrigem CEPDestino CNPJDDR MercadoriaNova TipoDeViagem)",
       "listaErros(usuario senha codatm)",
       "AddBackMail(usuario senha codatm aplicacao assunto remetentes destinatarios corpo chave chaveresp)"});
  return intf;
}

void RegisterATMWebSvr(TInvokableClassRegistry& inv) {
  const TInterfaceInfo& intf = ATMWebSvrPortType();
  inv.RegisterInterface(intf, "urn:ATMWebSvr", "ISO-8859-1", "", "");
  inv.RegisterDefaultSOAPAction(intf, "urn:ATMWebSvr#%operationName%");
}

void RegisterATMWebSvrService() {
  std::lock_guard lock(g_load_mu);
  // The first call sees 0 and registers; a second sees 1 and returns. Once the count is back at 0,
  // the next call registers again.
  if (g_load_count++ > 0) return;
  RegisterATMWebSvr(InvRegistry());
}

void FinalizeATMWebSvrService() {
  std::lock_guard lock(g_load_mu);
  // The test keeps an unmatched finalize from driving the count below 0, which would make later
  // loads register more than once.
  if (g_load_count > 0) --g_load_count;
}

}  // namespace integrations
