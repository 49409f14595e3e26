#include "host/print.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <type_traits>

#include "host/editions.h"
#include "host/session.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/print/sinks.h"
#include "platform/printers/printers.h"
#include "printing/host_certificate_form.h"
#include "printing/host_forms.h"

namespace refhost {
namespace {

// The edition's printer, set to the host's width for it.
TRDprint* PreparaImpressora(TF_CertificadoInspecao& f, const std::string& exportacao) {
  const Edicao* e = EdicaoDe(exportacao);
  if (!e) return f.RDprint1;
  TRDprint* p = e->impressora == 2 ? f.RDprint2 : f.RDprint1;
  if (e->colunas > 0) p->SetTamanhoQteColunas(e->colunas);
  return p;
}

int Inteiro(const std::string& nome, const std::string& v) {
  try {
    size_t pos = 0;
    long long n = std::stoll(v, &pos);
    if (pos == v.size()) return static_cast<int>(n);
  } catch (...) {
  }
  throw Falha("--set " + nome + ": '" + v + "' is not a whole number");
}

double Numero(const std::string& nome, const std::string& v) {
  double d;
  if (TryStrToFloat(v, d) || TryStrToFloat(v, d, [] {
        TFormatSettings fs;
        fs.DecimalSeparator = '.';
        return fs;
      }()))
    return d;
  throw Falha("--set " + nome + ": '" + v + "' is not a number");
}

bool Logico(const std::string& nome, const std::string& v) {
  if (v == "1" || v == "true") return true;
  if (v == "0" || v == "false") return false;
  throw Falha("--set " + nome + ": '" + v + "' is not 0 or 1");
}

void AjustaImpressora(TRDprint& p, const std::string& nome, const std::string& prop,
                      const std::string& v) {
  if (prop == "TamanhoQteColunas") p.SetTamanhoQteColunas(Inteiro(nome, v));
  else if (prop == "TamanhoQteLinhas") p.SetTamanhoQteLinhas(Inteiro(nome, v));
  else if (prop == "TamanhoQteLPP") p.SetTamanhoQteLPP(static_cast<TTamanhoQteLPP>(Inteiro(nome, v)));
  else if (prop == "FonteTamanhoPadrao")
    p.SetFonteTamanhoPadrao(static_cast<TFonteTamanhoPadrao>(Inteiro(nome, v)));
  else if (prop == "Acentuacao") p.SetAcentuacao(static_cast<TAcentuacao>(Inteiro(nome, v)));
  else if (prop == "Impressora") p.SetImpressora(static_cast<TImpressora>(Inteiro(nome, v)));
  else throw Falha("--set " + nome + ": unknown printer setting");
}

bool AjustaCampo(TF_CertificadoInspecao& f, const std::string& nome, const std::string& v) {
  std::map<std::string, int32_t*> inteiros = {{"ColunaBase", &f.ColunaBase},
                                              {"NumeroDocumento", &f.NumeroDocumento},
                                              {"QuantidadeDocumentos", &f.QuantidadeDocumentos}};
  std::map<std::string, bool*> logicos = {{"Diversos", &f.Diversos},
                                          {"DiversosAvaliado", &f.DiversosAvaliado},
                                          {"LayoutGuiaAlternativo", &f.LayoutGuiaAlternativo}};
  std::map<std::string, double*> numeros = {{"QuantidadeRodape", &f.QuantidadeRodape},
                                            {"PesoRodape", &f.PesoRodape},
                                            {"TotalQuantidade", &f.TotalQuantidade},
                                            {"TotalPeso", &f.TotalPeso}};
  std::map<std::string, std::string*> textos = {
      {"ConsignatarioAnterior", &f.ConsignatarioAnterior}, {"ConsignatarioAtual", &f.ConsignatarioAtual},
      {"DestinoAnterior", &f.DestinoAnterior},             {"DestinoAtual", &f.DestinoAtual},
      {"UltimoConsignatario", &f.UltimoConsignatario},     {"UltimoDestino", &f.UltimoDestino}};
  if (auto it = inteiros.find(nome); it != inteiros.end()) *it->second = Inteiro(nome, v);
  else if (auto it = logicos.find(nome); it != logicos.end()) *it->second = Logico(nome, v);
  else if (auto it = numeros.find(nome); it != numeros.end()) *it->second = Numero(nome, v);
  else if (auto it = textos.find(nome); it != textos.end()) *it->second = v;
  else return false;
  return true;
}

void AjustaControle(TComponent& c, const std::string& nome, const std::string& v) {
  if (auto* n = dynamic_cast<TNumEdit*>(&c)) {
    n->SetValue(Numero(nome, v));
  } else if (auto* m = dynamic_cast<TCustomMemo*>(&c)) {
    // "\n" in the value stands for a line break.
    std::string t;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n') {
        t += "\r\n";
        ++i;
      } else {
        t += v[i];
      }
    }
    m->SetText(t);
  } else if (auto* e = dynamic_cast<TCustomEdit*>(&c)) {
    e->SetText(v);
  } else if (auto* x = dynamic_cast<TCheckBox*>(&c)) {
    x->SetChecked(Logico(nome, v));
  } else if (auto* r = dynamic_cast<TRadioGroup*>(&c)) {
    r->SetItemIndex(Inteiro(nome, v));
  } else if (auto* d = dynamic_cast<TDateTimePicker*>(&c)) {
    TDateTime t;
    bool ok = d->Kind == TDateTimeKind::dtkTime ? TryStrToTime(v, t) : TryStrToDate(v, t);
    if (!ok) throw Falha("--set " + nome + ": '" + v + "' is not a " +
                         (d->Kind == TDateTimeKind::dtkTime ? "time (hh:nn)" : "date (dd/mm/yyyy)"));
    d->SetDateTime(t);
  } else {
    throw Falha("--set " + nome + ": a " + c.ClassName() + " takes no value");
  }
}

template <class Form>
void Ajusta(Form& f, const std::string& nome, const std::string& v) {
  if (size_t dot = nome.find('.'); dot != std::string::npos) {
    auto* p = dynamic_cast<TRDprint*>(f.FindComponent(nome.substr(0, dot)));
    if (!p) throw Falha("--set " + nome + ": no printer " + nome.substr(0, dot));
    AjustaImpressora(*p, nome, nome.substr(dot + 1), v);
    return;
  }
  if constexpr (std::is_same_v<Form, TF_CertificadoInspecao>) {
    if (AjustaCampo(f, nome, v)) return;
  }
  TComponent* c = f.FindComponent(nome);
  if (!c) throw Falha("--set " + nome + ": the form has no such control or field");
  AjustaControle(*c, nome, v);
}

using Marcas = std::map<std::string, std::tuple<std::string, std::string>>;

Marcas LeMarcas(db::Connection& conn) {
  Marcas m;
  auto rs = conn.Execute(
      "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA");
  for (auto& row : rs.rows) m[row[0].AsString()] = {row[1].AsString(), row[2].AsString()};
  return m;
}

struct LiberaForm {
  void operator()(TForm* f) const { f->Free(); }
};

// The form's printer components, in declaration order.
std::vector<TRDprint*> Impressoras(TForm& form) {
  std::vector<TRDprint*> r;
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TRDprint*>(form.Components(i))) r.push_back(p);
  return r;
}

// Prints the closed job on the queue: the ESC/P stream for a matrix printer, a PDF for a graphic
// one.
int EnviaFila(const TRDprint& impressora, const std::string& fila, const std::string& titulo) {
  const StyledPages paginas = impressora.PaginasComEstilo();
  try {
    if (impressora.Impressora() == TImpressora::Epson)
      return ImprimeDocumento(fila, titulo, kFormatoBruto, EscpDocument(paginas));
    return ImprimeDocumento(fila, titulo, kFormatoPdf, StyledPdfDocument(paginas));
  } catch (const Exception& e) {
    throw Falha(e.Message());
  }
}

// Opens the job, calls the export with the address of the host's form variable, closes the job
// and writes the pages; the library's messages, the refusals of every printer component of the
// form and the lots marked go to the result.
template <class Form>
ResultadoImpressao ExecutaImpressao(Sessao& sessao, const PedidoImpressao& pedido, Form* form,
                                    TRDprint* impressora, void (*exportacao)(Form**)) {
  db::Connection& conn = sessao.Conexao();
  const Marcas antes = LeMarcas(conn);
  ResultadoImpressao r;
  r.impressora = impressora->Name();
  if (!pedido.fila.empty()) {
    // A printer that cannot take the job is refused before anything is printed or marked.
    try {
      VerificaImpressora(pedido.fila);
    } catch (const EPrinter& e) {
      throw Falha(e.Message());
    }
  }
  // Errors reported before this job (a component's earlier use) are not this job's.
  std::vector<size_t> errosAntes;
  for (TRDprint* p : Impressoras(*form)) errosAntes.push_back(p->Erros().size());
  impressora->Abrir();
  Form* variavel = form;
  const size_t mensagens = sessao.Driver().Messages().size();
  // The edition marks the lots inside the host's transaction; they are committed only once the
  // document exists (its files written and, with a queue, the job accepted).
  if (!conn.InTransaction()) conn.StartTransaction();
  auto desfaz = [&] {
    if (conn.InTransaction()) conn.Rollback();
  };
  try {
    exportacao(&variavel);
  } catch (const EAbort&) {
    r.recusada = true;
  } catch (const Exception& e) {
    impressora->Fechar();
    desfaz();
    throw Falha(pedido.exportacao + ": " + e.Message());
  }
  impressora->Fechar();
  const auto& msgs = sessao.Driver().Messages();
  for (size_t i = mensagens; i < msgs.size(); ++i)
    r.mensagem += (r.mensagem.empty() ? "" : "\n") + msgs[i].Text;

  r.paginas = impressora->Pagina();
  const std::vector<TRDprint*> impressoras = Impressoras(*form);
  for (size_t i = 0; i < impressoras.size(); ++i) {
    const auto& erros = impressoras[i]->Erros();
    // Opening the job cleared its own printer's list.
    for (size_t k = impressoras[i] == impressora ? 0 : errosAntes[i]; k < erros.size(); ++k)
      r.erros.push_back(impressoras[i]->Name() + ": " + erros[k]);
  }
  r.recusas = static_cast<int>(r.erros.size());
  r.vazia = impressora->Chamadas().empty();
  const Marcas depois = LeMarcas(conn);
  for (const auto& [id, marca] : depois) {
    auto it = antes.find(id);
    if (it == antes.end() || it->second != marca) ++r.lotes;
  }
  if (r.recusada || r.vazia) {
    desfaz();
    r.lotes = 0;
    return r;
  }
  try {
    std::filesystem::create_directories(pedido.saida);
    r.arquivoTexto = pedido.saida + "/" + pedido.exportacao + ".txt";
    r.arquivoPdf = pedido.saida + "/" + pedido.exportacao + ".pdf";
    WriteTextFile(r.arquivoTexto, impressora->PaginasTexto());
    WriteStyledPdfFile(r.arquivoPdf, impressora->PaginasComEstilo());
    if (!pedido.fila.empty()) {
      r.fila = pedido.fila;
      r.trabalho = EnviaFila(*impressora, pedido.fila, pedido.exportacao);
    }
  } catch (const Exception& e) {
    r.naoProduzido = e.Message();
  } catch (const std::exception& e) {
    r.naoProduzido = e.what();
  }
  if (!r.naoProduzido.empty()) {
    desfaz();
    r.desfeitos = r.lotes;
    r.lotes = 0;
    return r;
  }
  sessao.Confirma();
  return r;
}

// The stand-alone form as the host fills it: typed values in its edits, the items in the host's
// item table read by Q_Certificado_Avulsa.
ResultadoImpressao ImprimeAvulso(const PedidoImpressao& pedido) {
  if (!pedido.pedidos.empty())
    throw Falha(pedido.exportacao + " prints typed values: give --item, not --orders");
  Sessao sessao(pedido.banco);
  db::Connection& conn = sessao.Conexao();
  auto* exportacao = sessao.Lib().Entrada<void(TF_CertificadoInspecaoAvulsa**)>(pedido.exportacao);
  conn.Execute("DELETE ORVAN_VEN.TEMP_CERTIFICADO_AVULSA");
  int64_t sequencia = 0;
  for (const ItemAvulso& i : pedido.itens)
    conn.Execute(
        "INSERT INTO ORVAN_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, NATUREZA) "
        "VALUES (:S, :D, :P, :V, :N)",
        {{"S", Variant(++sequencia)}, {"D", Variant(i.descricao)}, {"P", Variant(i.peso)},
         {"V", Variant(i.volume)}, {"N", Variant(i.natureza)}});
  std::unique_ptr<TF_CertificadoInspecaoAvulsa, LiberaForm> form(
      TForm::Create<TF_CertificadoInspecaoAvulsa>(nullptr));
  form->Q_Certificado_Avulsa->SQL().SetText(
      "SELECT DESCRICAO, PESO, VOLUME, NATUREZA FROM ORVAN_VEN.TEMP_CERTIFICADO_AVULSA ORDER BY SEQUENCIA");
  form->Q_Certificado_Avulsa->Open();
  // The city of the session's company, which the stand-alone guide prints.
  form->Q_Empresa->SQL().SetText(
      "SELECT E.CIDADE||' - '||E.UF DESCRICAO_CIDADE FROM ORVAN_FIS.EMPRESA E "
      "WHERE E.CODIGO_EMPRESA = ORVAN.PKG_ORVAN.GET_EMPRESA");
  form->Q_Empresa->Open();
  for (const auto& [nome, valor] : pedido.ajustes) Ajusta(*form, nome, valor);
  ResultadoImpressao r = ExecutaImpressao(sessao, pedido, form.get(), form->RDprint1, exportacao);
  r.motivoLotes = "the edition marks no lots";
  form->Q_Certificado_Avulsa->Close();
  conn.Execute("DELETE ORVAN_VEN.TEMP_CERTIFICADO_AVULSA");
  return r;
}

// The working fields the library leaves to the host, set as the host's certificate screen sets
// them from the orders it prints: their consignee and destination ("DIVERSOS" when the orders
// differ) as the previous and the last ones, and their quantity and weight totals for the
// footers that print the host's totals.
void PreencheCamposDoHost(TF_CertificadoInspecao& f) {
  TQuery& q = *f.Q_Relatorio;
  std::set<std::string> consignatarios, destinos;
  double quantidade = 0, peso = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    consignatarios.insert(q.FieldByName("CONSIGNATARIO")->AsString());
    destinos.insert(q.FieldByName("DESTINO")->AsString());
    quantidade += q.FieldByName("QUANTIDADE")->AsFloat();
    peso += q.FieldByName("PESO")->AsFloat();
  }
  q.First();
  auto um = [](const std::set<std::string>& v) -> std::string {
    return v.size() == 1 ? *v.begin() : v.empty() ? "" : "DIVERSOS";
  };
  f.ConsignatarioAnterior = f.UltimoConsignatario = um(consignatarios);
  f.DestinoAnterior = f.UltimoDestino = um(destinos);
  f.QuantidadeRodape = quantidade;
  f.PesoRodape = peso;
}

// Why the print marked the lots it did and no others: the lots of the printed orders that the
// library's marking reaches are those whose establishment is the order company's SIF.
std::string MotivoLotes(db::Connection& conn, const std::string& exportacao,
                        const std::vector<int64_t>& pedidos, int marcados) {
  const Edicao* e = EdicaoDe(exportacao);
  if (e && !e->marcaLotes) return "the edition marks no lots";
  int total = 0, proprios = 0;
  std::set<std::string> outros, sifs;
  for (int64_t p : pedidos) {
    auto rs = conn.Execute(
        "SELECT LE.CODIGO_SIF, TO_CHAR(E.SIF) FROM ORVAN_FIS.EMPRESA E, ORVAN_VEN.PEDIDO P, "
        "ORVAN_VEN.ITEM_PEDIDO IP, ORVAN_VEN.ITEM_PEDIDO_LOTE IPL, ORVAN_PCP.LOTE_ENTRADA LE "
        "WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
        "AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
        "AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND P.SEQUENCIAL_PEDIDO = :P",
        {{"P", Variant(p)}});
    for (const auto& row : rs.rows) {
      ++total;
      const std::string lote = row[0].IsNull() ? "" : row[0].AsString();
      const std::string empresa = row[1].IsNull() ? "" : row[1].AsString();
      sifs.insert(empresa.empty() ? "none" : empresa);
      if (!lote.empty() && lote == empresa) {
        ++proprios;
      } else {
        outros.insert(lote.empty() ? "none" : lote);
      }
    }
  }
  if (total == 0) return "the orders have no entry lots";
  auto lista = [](const std::set<std::string>& v) {
    std::string r;
    for (const std::string& x : v) r += (r.empty() ? "" : ", ") + x;
    return r;
  };
  std::string r;
  if (!outros.empty())
    r = std::to_string(total - proprios) + " lot(s) of establishment " + lista(outros) +
        " not marked: the company's SIF is " + lista(sifs);
  if (marcados < proprios)
    r += (r.empty() ? "" : "; ") + std::to_string(proprios - marcados) +
         " lot(s) already carried this document";
  return r;
}

}  // namespace

ResultadoImpressao Imprime(const PedidoImpressao& pedido) {
  if (EdicaoAvulsa(pedido.exportacao)) return ImprimeAvulso(pedido);
  if (!pedido.itens.empty()) throw Falha(pedido.exportacao + " prints orders: give --orders, not --item");
  if (pedido.pedidos.empty()) throw Falha("no orders given");
  Sessao sessao(pedido.banco);
  db::Connection& conn = sessao.Conexao();
  auto rs = conn.Execute(
      "SELECT CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO FROM ORVAN_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :p",
      {{"p", Variant(pedido.pedidos.front())}});
  if (rs.rows.empty()) throw Falha("order " + std::to_string(pedido.pedidos.front()) + " not found");
  const int64_t empresa = rs.rows[0][0].AsInteger();
  const int64_t romaneio = rs.rows[0][1].IsNull() ? 0 : rs.rows[0][1].AsInteger();
  // The export must exist before anything is printed.
  auto* exportacao = sessao.Lib().Entrada<void(TF_CertificadoInspecao**)>(pedido.exportacao);

  std::unique_ptr<TF_CertificadoInspecao, LiberaForm> form(
      CriaFormCertificadoHost(nullptr, empresa, romaneio, pedido.pedidos));
  // Only orders with product lines in the report (an invoice generated or issued) are printed:
  // the others leave key 0, so no edition checks, counts or marks them.
  std::set<int64_t> comLinhas;
  TQuery& relatorio = *form->Q_Relatorio;
  for (relatorio.First(); !relatorio.Eof(); relatorio.Next())
    comLinhas.insert(relatorio.FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
  std::vector<int64_t> imprimiveis, deixados;
  for (int64_t p : pedido.pedidos) (comLinhas.count(p) ? imprimiveis : deixados).push_back(p);
  if (!deixados.empty() && !imprimiveis.empty()) {
    form.reset();
    form.reset(CriaFormCertificadoHost(nullptr, empresa, romaneio, imprimiveis));
  }
  TRDprint* impressora = PreparaImpressora(*form, pedido.exportacao);
  // The user marks the chosen orders in the load's grid; editions that read the grid see them.
  for (int64_t p : imprimiveis) {
    if (form->Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", Variant(p))) {
      form->DBGrid2->SelectedRows().SetCurrentRowSelected(true);
    }
  }
  PreencheCamposDoHost(*form);
  const int linhas = form->Q_Relatorio->RecordCount();
  if (linhas == 0) {
    // No invoice of the orders is generated or issued: the certificate screen prints nothing
    // for them, whatever the edition would make of an empty report (a blank official form).
    ResultadoImpressao r;
    r.linhas = 0;
    r.recusada = true;
    r.mensagem = "Não há produtos para imprimir!";
    return r;
  }
  for (const auto& [nome, valor] : pedido.ajustes) Ajusta(*form, nome, valor);
  ResultadoImpressao r = ExecutaImpressao(sessao, pedido, form.get(), impressora, exportacao);
  r.linhas = linhas;
  r.deixados = deixados;
  if (!r.recusada && r.naoProduzido.empty() && !r.vazia)
    r.motivoLotes = MotivoLotes(conn, pedido.exportacao, imprimiveis, r.lotes);
  return r;
}

std::string Resumo(const ResultadoImpressao& r) {
  std::string s = std::to_string(r.paginas) + " page(s), " + std::to_string(r.recusas) +
                  " refused position(s), " + std::to_string(r.lotes) + " lot(s) marked";
  if (!r.naoProduzido.empty())
    return s + " (the document was not produced: " + std::to_string(r.desfeitos) + " lot mark(s) rolled back)";
  if (!r.motivoLotes.empty()) s += " (" + r.motivoLotes + ")";
  if (!r.fila.empty()) {
    s += ", sent to " + r.fila;
    if (r.trabalho > 0) s += " (job " + std::to_string(r.trabalho) + ")";
  }
  return s;
}

}  // namespace refhost
