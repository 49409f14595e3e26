// The layout-driven parsers: delimited (semicolon, "Excel", comma), fixed-width and JSON files
// whose fields are those of the supplier's layout, with the field list and the typed item
// insert they share.
#include <cstdio>

#include "framework/sql_routines_db.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

using namespace importacao;

namespace {

const char* const kMsgInconsistenciaLayout = "Existem inconsistências no arquivo.\rProcessamento Cancelado !";

// A failure inside one line of a delimited or fixed-width file.
[[noreturn]] void FalhaNaLinha(const std::exception& e) {
  // The bare throw raises again the exception being handled, so this function may only be called
  // from inside a catch block.
  if (dynamic_cast<const EUiScriptError*>(&e)) throw;
  throw Exception("Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!\rErro: " +
                  Resumo(e.what()) + "\rProcessamento Cancelado !");
}

// One field of the layout, copied out of the dataset so that the line parsers need not look up
// dataset fields by name for every line.
struct CampoLayout {
  std::string coluna;
  std::string tipo;
  std::string mascara;
  // In a fixed-width line, how far a field moves the position, except for a REAL written with a
  // separator.
  int qtdeFixo = 0;
  // In a fixed-width line, how many characters are copied, and how far a REAL written with a
  // separator moves the position.
  int tamanho = 0;
  // How many times the field's code occurs in the layout; the JSON import refuses more than one.
  int qtdCampo = 0;
};

std::vector<CampoLayout> CamposDe(TClientDataSet* q) {
  std::vector<CampoLayout> campos;
  // Moves the dataset's cursor and leaves it at the end. The vector keeps the dataset's order,
  // which is the order of the fields in the file.
  for (q->First(); !q->Eof(); q->Next())
    campos.push_back(CampoLayout{q->FieldByName("CAMPO_TABELA")->AsString(),
                                 q->FieldByName("TIPO_FORMATO")->AsString(),
                                 q->FieldByName("FORMATO")->AsString(),
                                 q->FieldByName("QTDE_FIXO")->AsInteger(),
                                 q->FieldByName("TAMANHO")->AsInteger(),
                                 q->FieldByName("QTD_CAMPO")->AsInteger()});
  return campos;
}

// Field reader of the delimited files: from just after the previous field up to the delimiter,
// any character below 32 or the end of the line; an empty field reads "0".
std::string ProximoCampo(const std::u32string& linha, size_t& posicao, char32_t delimitador) {
  std::u32string campo;
  // posicao counts from 1 and comes in on the delimiter that ended the previous field, or 0 at the
  // start of the line. For "12;;7" the calls give "12", "0" and "7", leaving posicao at 3, 4 and
  // 6.
  ++posicao;
  while (posicao <= linha.size()) {
    char32_t c = linha[posicao - 1];
    if (c == delimitador || c < 32) break;
    campo += c;
    ++posicao;
  }
  // A field beyond the end of a short line also comes out as "0".
  return campo.empty() ? std::string("0") : FromU32(campo);
}

// The same over a line of plain ASCII (the usual file), where characters are bytes: nothing to
// decode and encode again.
std::string ProximoCampo(const std::string& linha, size_t& posicao, char delimitador) {
  const size_t inicio = posicao;  // bytes before the field
  ++posicao;
  while (posicao <= linha.size()) {
    const char c = linha[posicao - 1];
    if (c == delimitador || static_cast<unsigned char>(c) < 32) break;
    ++posicao;
  }
  // This test also covers a call past the end of the line, where substr would throw for a start
  // beyond the size.
  return posicao - 1 == inicio ? std::string("0") : linha.substr(inicio, posicao - 1 - inicio);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Field list, row set, typed insert

void TF_OrdemRecebimentoImportarProdutoDetalhe::abreCamposLayout(int idLayout) {
  // Rebuilds Q_CamposLayout with one row per recognised field, its column, type and widths worked
  // out from the code and the mask. The parsers take their field list from that dataset, so this
  // must run before their other steps.
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL().Add("SELECT C.CAMPO, C.FORMATO, C.ORDEM, L.FORMATO FORMATO_LAYOUT");
  q.SQL().Add("  FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS C, ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L");
  q.SQL().Add(" WHERE C.ID_LAYOUT_ARQUIVO_EXP_REC = L.ID_LAYOUT_ARQUIVO_EXP_REC");
  q.SQL().Add("   AND L.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT");
  q.SQL().Add(" ORDER BY C.ORDEM");
  q.ParamByName("ID_LAYOUT").SetAsInteger(idLayout);
  q.Open();

  Q_CamposLayout->Close();
  TFieldDefs& defs = Q_CamposLayout->FieldDefs();
  defs.Clear();
  defs.Add("CAMPO_LAYOUT", ftString, 40);
  defs.Add("CAMPO_TABELA", ftString, 40);
  defs.Add("ORDEM", ftInteger);
  defs.Add("FORMATO", ftString, 60);
  defs.Add("QTDE_FIXO", ftInteger);
  defs.Add("TAMANHO", ftInteger);
  defs.Add("TIPO_FORMATO", ftString, 10);
  defs.Add("QTD_CAMPO", ftInteger);
  defs.Add("FORMATO_LAYOUT", ftString, 1);
  Q_CamposLayout->CreateDataSet();

  std::vector<std::string> codigos;
  // All the codes are collected first, because each row stores how often its code occurs in the
  // whole layout.
  for (q.First(); !q.Eof(); q.Next()) codigos.push_back(q.FieldByName("CAMPO")->AsString());
  for (q.First(); !q.Eof(); q.Next()) {
    std::string campo = q.FieldByName("CAMPO")->AsString();
    bool conhecido = false;
    // A recognised field gets its row even if its column is empty: it still takes a place in the
    // file, and the parsers read past it without storing it.
    std::string coluna = ColunaDoCampo(campo, conhecido);
    // Fields outside the recognised codes take no place in the file.
    if (!conhecido) continue;
    std::string mascara = q.FieldByName("FORMATO")->AsString();
    GeometriaCampo g = GeometriaDaMascara(mascara);
    int repeticoes = 0;
    // With codes A, B, A, both rows of A get 2 and the row of B gets 1.
    for (const std::string& c : codigos) repeticoes += c == campo;
    Q_CamposLayout->Append();
    Q_CamposLayout->FieldByName("CAMPO_LAYOUT")->SetAsString(campo);
    Q_CamposLayout->FieldByName("CAMPO_TABELA")->SetAsString(coluna);
    Q_CamposLayout->FieldByName("ORDEM")->SetValue(q.FieldByName("ORDEM")->Value());
    Q_CamposLayout->FieldByName("FORMATO")->SetAsString(mascara);
    Q_CamposLayout->FieldByName("QTDE_FIXO")->SetAsInteger(g.qtdeFixo);
    Q_CamposLayout->FieldByName("TAMANHO")->SetAsInteger(g.tamanho);
    Q_CamposLayout->FieldByName("TIPO_FORMATO")->SetAsString(g.tipo);
    Q_CamposLayout->FieldByName("QTD_CAMPO")->SetAsInteger(repeticoes);
    Q_CamposLayout->FieldByName("FORMATO_LAYOUT")->SetAsString(q.FieldByName("FORMATO_LAYOUT")->AsString());
    Q_CamposLayout->Post();
  }
  // Leaves the cursor on the first row, where the delimited import reads FORMATO_LAYOUT right
  // after this call.
  Q_CamposLayout->First();
}

// Builds the row set from the fields that have a column, in layout order. Q_CamposLayout must
// already be loaded; the insert later takes its columns and types from the result.
ConjuntoLinhas TF_OrdemRecebimentoImportarProdutoDetalhe::criaConjuntoLinhas(int largura) {
  ConjuntoLinhas conjunto;
  conjunto.largura = largura;
  for (const CampoLayout& c : CamposDe(Q_CamposLayout))
    if (!c.coluna.empty()) conjunto.AdicionaColuna(c.coluna, c.tipo);
  return conjunto;
}

// Turns a field of the file into the text kept in the row set. gravaItensLayout parses that text
// back into a date or a number, so both sides must agree on the form.
std::string TF_OrdemRecebimentoImportarProdutoDetalhe::valorConvertido(const std::string& campo,
                                                                      const std::string& tipo,
                                                                      const std::string& mascara) {
  Variant v;
  if (tipo == "DATA") {
    converteValor(campo, "DATA", v, mascara);
    // As FormatDateTime("dd/mm/yyyy") writes it, without reading the format for every line.
    uint16_t ano = 0, mes = 0, dia = 0;
    DecodeDate(v.AsDateTime(), ano, mes, dia);
    // In a date format the "/" stands for the configured separator, so it is taken from the
    // settings. With "/" and 5 March 2024 the text is 05/03/2024.
    const char separador = FormatSettings().DateSeparator;
    // Three 16-bit numbers take at most five digits each, so 17 characters and the terminator
    // always fit.
    char texto[32];
    std::snprintf(texto, sizeof texto, "%02u%c%02u%c%04u", static_cast<unsigned>(dia), separador,
                  static_cast<unsigned>(mes), separador, static_cast<unsigned>(ano));
    return texto;
  }
  if (tipo == "REAL") {
    converteValor(campo, "REAL", v, mascara);
    // A value that did not become a number goes on as text, so the validation of the content pass
    // gets to see it.
    return v.IsNumeric() ? FloatToStr(v.AsFloat()) : v.AsString();
  }
  // Types other than DATA and REAL are treated as text.
  converteValor(campo, "STRING", v, mascara);
  return v.AsString();
}

// Inserts the row set's current row as one item, so the caller must have filled that row just
// before. It also advances the progress, which is why the item steps of the layout imports do not.
void TF_OrdemRecebimentoImportarProdutoDetalhe::gravaItensLayout(const ConjuntoLinhas& conjunto,
                                                                double idArquivo, int linhaProduto,
                                                                const std::string& arquivo) {
  // Column names come from the fixed code table, never from the file. The run's lines share
  // them: the statement is built once.
  std::unique_ptr<TQuery> propria;
  // The kept statement serves only while the columns are the same, since its text and parameter
  // order come from them. Outside a run nothing is kept and the statement is built for each item.
  TQuery* q = execucao_ && execucao_->insercaoLayout && execucao_->colunasLayout == conjunto.colunas
                  ? execucao_->insercaoLayout
                  : nullptr;
  if (!q) {
    std::string colunas = "ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO";
    std::string valores = "ORVAN_VEN.SQ_IMPORTACAO_PRODUTO_ITEM.NEXTVAL, :ID_IMPORTACAO_PRODUTO_ARQUIVO";
    for (const std::string& c : conjunto.colunas) {
      colunas += ", " + c;
      // The placeholders follow the column order, which the numbered parameters below depend on.
      // Columns NUMERO_CAIXA and PESO_LIQUIDO give parameter 0 for the file, 1 and 2 for the
      // columns and 3 for the product.
      valores += ", :" + c;
    }
    q = &instrucao("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM\r\n  (" + colunas +
                       ", SEQUENCIAL_PRODUTO)\r\nVALUES\r\n  (" + valores + ", :SEQUENCIAL_PRODUTO)",
                   propria);
    if (execucao_) {
      execucao_->insercaoLayout = q;
      execucao_->colunasLayout = conjunto.colunas;
    }
  }
  const std::vector<std::string>& linha = conjunto.linha;
  // A layout without a product code column skips the lookup and stores 0.
  Variant produto(0);
  int indiceProduto = conjunto.Indice("CODIGO_PRODUTO_ARQUIVO");
  if (indiceProduto >= 0) {
    std::string codigo = Trim(linha[static_cast<size_t>(indiceProduto)]);
    produto = produtoDoFornecedor(codigo, true);
    if (produto.IsNull()) {
      // The supplier's configuration changed since the content pass: the item is not written
      // with another product, and the whole run is refused.
      registraInconsistencia(0, linhaProduto, arquivo, "Código Produto", codigo,
                             MensagemProdutoNaoConfigurado(codigo, linhaProduto));
      // Enabled before the throw, as nothing after it runs.
      B_Inconsistencia->SetEnabled(true);
      throw Exception(MensagemProdutoNaoConfigurado(codigo, linhaProduto));
    }
  }
  // The parameters in their order: the file, one per column, the product.
  TParams& params = q->Params();
  params[0].SetAsFloat(idArquivo);
  for (size_t i = 0; i < conjunto.colunas.size(); ++i) {
    TParam& p = params[static_cast<int>(i) + 1];
    const std::string& valor = linha[i];
    const std::string& tipo = conjunto.tipos[i];
    // The box number is bound as text even when its mask makes it a REAL or a DATA field.
    if (conjunto.colunas[i] == "NUMERO_CAIXA" || tipo == "STRING")
      p.SetAsString(valor);
    else if (tipo == "DATA")
      p.SetAsDate(StrToDate(valor));
    else
      p.SetAsFloat(NumeroDeTexto(valor));
  }
  params[static_cast<int>(conjunto.colunas.size()) + 1].SetAsFloat(produto.AsFloat());
  q->ExecSQL();
  avancaProgresso();
}

// ---------------------------------------------------------------------------------------------
// Delimited files

namespace {

// The delimiter in two forms: the code point for splitting fields, the text for counting
// delimiters and for messages.
struct Delimitado {
  char32_t delimitador;
  std::string texto;  // as written in the messages
};

// Reads a delimited line into the row set's current row; `valida` sees each stored value.
void LeLinhaDelimitada(TF_OrdemRecebimentoImportarProdutoDetalhe& f, ConjuntoLinhas& conjunto,
                       const std::vector<CampoLayout>& campos, const std::string& texto, char32_t delimitador,
                       const std::function<void(const std::string& coluna, const std::string& guardado)>& valida) {
  // The byte reader casts the delimiter to char, so the delimiter must be ASCII as well as the
  // line. Otherwise the line is decoded, so that a position counts characters.
  const bool ascii = delimitador < 0x80 && IsAscii(texto);
  const std::u32string linha = ascii ? std::u32string() : ToU32(texto);
  conjunto.NovaLinha();
  size_t posicao = 0;
  for (const CampoLayout& c : campos) {
    // Read before the column test, because a field that is not stored must still move posicao to
    // the next one.
    std::string campo = ascii ? ProximoCampo(texto, posicao, static_cast<char>(delimitador))
                              : ProximoCampo(linha, posicao, delimitador);
    if (c.coluna.empty()) continue;
    const std::string& guardado = conjunto.Guarda(c.coluna, f.valorConvertido(campo, c.tipo, c.mascara));
    if (valida) valida(c.coluna, guardado);
  }
}

}  // namespace

// Shared by the semicolon and comma imports. The steps pass data through two shared objects:
// preparacao sets the delimiter count that estrutura reads, and conteudo sets up the row set that
// itens fills again. They must therefore run in that order, with the form alive throughout.
static void ImportaDelimitado(TF_OrdemRecebimentoImportarProdutoDetalhe& f, const std::string& caminho,
                              int idLayout, const Delimitado& d, bool pontoVirgula) {
  auto conjunto = std::make_shared<ConjuntoLinhas>();
  auto delimitadores = std::make_shared<int>(0);
  TF_OrdemRecebimentoImportarProdutoDetalhe::TEtapasImportacao e;
  e.caminho = caminho;
  e.extensao = ".TXT";
  e.mensagemInconsistencia = kMsgInconsistenciaLayout;
  e.idLayoutArquivo = idLayout;
  const std::string nome = TF_OrdemRecebimentoImportarProdutoDetalhe::NomeArquivo(caminho);
  e.preparacao = [&f, idLayout, delimitadores, pontoVirgula](auto& etapas) {
    f.abreCamposLayout(idLayout);
    *delimitadores = f.Q_CamposLayout->RecordCount() - 1;
    // The extension can be settled only here, because the layout's format is known once its fields
    // are loaded. The comma import stays with .TXT.
    if (pontoVirgula && !f.Q_CamposLayout->IsEmpty() &&
        f.Q_CamposLayout->FieldByName("FORMATO_LAYOUT")->AsString() == "E")
      etapas.extensao = ".CSV";
  };
  e.estrutura = [&f, d, nome, delimitadores](ArquivoFornecedor& arquivo) {
    // Only recognised fields count: a layout with 12 of them asks for 11 delimiters, and a line
    // with 10 or 12 is refused.
    const int n = *delimitadores;
    const std::string dn = std::to_string(n);
    arquivo.Linhas([&](const std::string& linha, int li) {
      std::string erro, dialogo;
      if (CharPos(d.texto, linha) == 0) {
        erro = " Layout fora do Padrão. Náo encontrado Delimitador \"" + d.texto + "\" ";
        dialogo = "Layout fora do Padrão. Náo encontrado Delimitador \"" + d.texto + "\"";
      } else if (posicaoDelimitador(n, linha, d.texto) == 0) {
        erro = " Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (" + dn + ") ";
        dialogo = "Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (" + dn + ")";
      } else if (posicaoDelimitador(n + 1, linha, d.texto) > 0) {
        erro = " Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (" + dn + ") ";
        dialogo = "Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (" + dn + ")";
      }
      if (!erro.empty()) {
        f.registraInconsistencia(0, li, nome, "Padrão", "", erro);
        MessageDlg(dialogo, TMsgDlgType::mtError, mbOK);
        Abort();
      }
      f.avancaProgresso();
    });
  };
  e.conteudo = [&f, d, nome, conjunto](ArquivoFornecedor& arquivo) {
    *conjunto = f.criaConjuntoLinhas(60);
    std::vector<CampoLayout> campos = CamposDe(f.Q_CamposLayout);
    arquivo.Linhas([&](const std::string& linha, int i) {
      try {
        // This pass writes no item. It converts each value and validates it as stored, so the item
        // pass can leave validation out.
        LeLinhaDelimitada(f, *conjunto, campos, linha, d.delimitador,
                          [&](const std::string& coluna, const std::string& guardado) {
                            f.validaCampoImportado(i, nome, coluna, guardado);
                          });
        f.avancaProgresso();
      } catch (const std::exception& x) {
        // The status and the bar are reset first, because FalhaNaLinha does not return.
        f.lblStatusImportacao->SetCaption("");
        f.ProgressBar->SetPosition(0);
        FalhaNaLinha(x);
      }
    });
  };
  e.itens = [&f, d, conjunto, nome](ArquivoFornecedor& arquivo, double idArquivo) {
    std::vector<CampoLayout> campos = CamposDe(f.Q_CamposLayout);
    arquivo.Linhas([&](const std::string& linha, int) {
      // No validation callback here; the row set still has the columns that conteudo gave it, and
      // each line replaces the current row.
      LeLinhaDelimitada(f, *conjunto, campos, linha, d.delimitador, nullptr);
      f.gravaItensLayout(*conjunto, idArquivo, 0, nome);
    });
  };
  f.executaImportacao(std::move(e));
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::importaDelimitadoPontoVirgula(const std::string& caminho,
                                                                             int idLayout) {
  ImportaDelimitado(*this, caminho, idLayout, Delimitado{U';', ";"}, true);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::importaDelimitadoVirgula(const std::string& caminho,
                                                                        int idLayout) {
  ImportaDelimitado(*this, caminho, idLayout, Delimitado{U',', ","}, false);
}

// ---------------------------------------------------------------------------------------------
// Fixed-width files

namespace {

// Reads a fixed-width line into the row set's current row; `valida` sees each stored value.
void LeLinhaFixa(TF_OrdemRecebimentoImportarProdutoDetalhe& f, ConjuntoLinhas& conjunto,
                 const std::vector<CampoLayout>& campos, const std::vector<double>& fatores,
                 const std::string& linha,
                 const std::function<void(const std::string& coluna, const std::string& guardado)>& valida) {
  conjunto.NovaLinha();
  // Positions in the line count from 1.
  int p = 1;
  for (size_t k = 0; k < campos.size(); ++k) {
    const CampoLayout& c = campos[k];
    std::string texto = CharCopy(linha, p, c.tamanho);
    // Decides how a REAL field is read and how wide it is, so one layout accepts numbers with or
    // without a separator.
    bool comSeparador = texto.find_first_of(",.") != std::string::npos;
    std::string valor;
    if (c.tipo != "REAL") {
      valor = texto;
      p += c.qtdeFixo;
    } else {
      // With qtdeFixo 6, tamanho 7 and a factor of 0.01, "001250" and "0012.50" both reduce to the
      // digits 001250 and give 12.5; the position then moves by 6 or by 7.
      std::string digitos = comSeparador ? texto : CharCopy(linha, p, c.qtdeFixo);
      digitos = StringReplaceAll(StringReplaceAll(digitos, ",", ""), ".", "");
      valor = NumeroComPonto(StrToFloat(Trim(digitos)) * fatores[k]);
      p += comSeparador ? c.tamanho : c.qtdeFixo;
    }
    if (valor.empty()) valor = "0";
    // Tested after the position has moved, so a field without a column still takes up its width.
    if (c.coluna.empty()) continue;
    std::string armazenar;
    // A REAL was already scaled by its factor above, so it is not converted by the mask a second
    // time.
    if (c.tipo == "REAL") {
      armazenar = valor;
    } else {
      Variant v;
      f.converteValor(valor, c.tipo == "DATA" ? "DATA" : "STRING", v, c.mascara);
      armazenar = c.tipo == "DATA" ? FormatDateTime("dd/mm/yyyy", v.AsDateTime()) : v.AsString();
    }
    const std::string& guardado = conjunto.Guarda(c.coluna, armazenar);
    if (valida) valida(c.coluna, guardado);
  }
}

}  // namespace

// Sets no estrutura step, as these lines have no delimiter to count; a line that cannot be read
// shows up in conteudo. That step also fills the row set and the factors that itens reuses, so it
// must come first.
void TF_OrdemRecebimentoImportarProdutoDetalhe::importaTextoFixo(const std::string& caminho, int idLayout) {
  auto conjunto = std::make_shared<ConjuntoLinhas>();
  auto fatores = std::make_shared<std::vector<double>>();
  const std::string nome = NomeArquivo(caminho);
  TEtapasImportacao e;
  e.caminho = caminho;
  e.extensao = ".TXT";
  e.mensagemInconsistencia = kMsgInconsistenciaLayout;
  e.idLayoutArquivo = idLayout;
  e.mantemStatusEstrutura = true;
  e.preparacao = [this, idLayout](TEtapasImportacao&) { abreCamposLayout(idLayout); };
  e.conteudo = [this, nome, conjunto, fatores](ArquivoFornecedor& arquivo) {
    *conjunto = criaConjuntoLinhas(60);
    std::vector<CampoLayout> campos = CamposDe(Q_CamposLayout);
    // Emptied first, because fatores is matched to campos by index; the 1.0 given to the other
    // types keeps the two aligned.
    fatores->clear();
    for (const CampoLayout& c : campos) fatores->push_back(c.tipo == "REAL" ? FatorEscala(c.mascara) : 1.0);
    arquivo.Linhas([&](const std::string& linha, int i) {
      try {
        LeLinhaFixa(*this, *conjunto, campos, *fatores, linha,
                    [&](const std::string& coluna, const std::string& guardado) {
                      validaCampoImportado(i, nome, coluna, guardado);
                    });
        avancaProgresso();
      } catch (const std::exception& x) {
        lblStatusImportacao->SetCaption("");
        ProgressBar->SetPosition(0);
        FalhaNaLinha(x);
      }
    });
  };
  e.itens = [this, conjunto, fatores, nome](ArquivoFornecedor& arquivo, double idArquivo) {
    std::vector<CampoLayout> campos = CamposDe(Q_CamposLayout);
    arquivo.Linhas([&](const std::string& linha, int) {
      LeLinhaFixa(*this, *conjunto, campos, *fatores, linha, nullptr);
      gravaItensLayout(*conjunto, idArquivo, 0, nome);
    });
  };
  executaImportacao(std::move(e));
}

// ---------------------------------------------------------------------------------------------
// JSON files

namespace {

// The memo's text read in place, without a copy.
void LeObjetosDoMemo(TMemo* memo, const std::function<void(const ValorJson&, int)>& f) {
  LeObjetosJson(memo->EditText(), f);
}

}  // namespace

// The file is read only in estrutura, which puts its text in memoJSON. The later steps ignore
// their file argument and walk the memo, so its text must not change until the items are written.
void TF_OrdemRecebimentoImportarProdutoDetalhe::importaJson(const std::string& caminho, int idLayout) {
  auto conjunto = std::make_shared<ConjuntoLinhas>();
  const std::string nome = NomeArquivo(caminho);
  TEtapasImportacao e;
  e.caminho = caminho;
  e.extensao = ".JSON";
  e.mensagemInconsistencia = kMsgInconsistenciaLayout;
  e.idLayoutArquivo = MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->AsFloat();
  e.preparacao = [this, idLayout](TEtapasImportacao&) { abreCamposLayout(idLayout); };
  // One object's values into the row set's current row; `valida` sees each stored value.
  auto leObjeto = [this, conjunto](const std::vector<CampoLayout>& campos, const ValorJson& obj,
                                   const std::function<void(const std::string&, const std::string&)>& valida) {
    conjunto->NovaLinha();
    size_t par = 0;
    for (const CampoLayout& c : campos) {
      if (!c.coluna.empty()) {
        // Values are matched by position, not by key: the third field of the layout takes the
        // third pair, whatever its name. A missing pair reads as empty text.
        std::string texto = par < obj.pares.size() ? obj.pares[par].second.texto : std::string();
        const std::string& guardado = conjunto->Guarda(c.coluna, valorConvertido(texto, c.tipo, c.mascara));
        if (valida) valida(c.coluna, guardado);
      }
      // Counts fields without a column too, so the ones after them stay on their own pairs.
      ++par;
    }
  };
  e.estrutura = [this, nome](ArquivoFornecedor& arquivo) {
    // The memo keeps the document (one copy of the text); the objects are read from it one by one.
    std::string texto;
    // The size comes from a counting pass over the file, so the appends below need not grow the
    // string.
    texto.reserve(static_cast<size_t>(arquivo.TamanhoTexto()));
    arquivo.Texto([&texto](std::string_view pedaco) { texto.append(pedaco); });
    memoJSON->Lines().Clear();
    memoJSON->Lines().SetText(texto);
    texto.clear();
    // clear alone would keep the memory; this asks for it back before the objects are read.
    texto.shrink_to_fit();
    const int n = Q_CamposLayout->RecordCount();
    LeObjetosDoMemo(memoJSON, [&](const ValorJson& obj, int k) {
      // An exact match is needed because the values are later taken by position; the first object
      // that differs ends the run.
      if (static_cast<int>(obj.pares.size()) != n) {
        registraInconsistencia(0, k, nome, "Padrão", "",
                               " Layout fora do Padrão. Quantidade de Campos Fora do Layout ");
        MessageDlg("Layout fora do Padrão. Quantidade de Campos Fora do Layout.", TMsgDlgType::mtError, mbOK);
        Abort();
      }
    });
    avancaProgresso();
  };
  e.conteudo = [this, nome, conjunto, leObjeto](ArquivoFornecedor&) {
    std::vector<CampoLayout> campos = CamposDe(Q_CamposLayout);
    for (const CampoLayout& c : campos)
      if (!c.coluna.empty() && c.qtdCampo > 1) {
        MessageDlg("Campo " + c.coluna + " está duplicado! Verifique o Layout de Importação!",
                   TMsgDlgType::mtError, mbOK);
        Abort();
      }
    *conjunto = criaConjuntoLinhas(70);
    LeObjetosDoMemo(memoJSON, [&](const ValorJson& obj, int k) {
      leObjeto(campos, obj, [&](const std::string& coluna, const std::string& guardado) {
        validaCampoImportado(k, nome, coluna, guardado);
      });
      avancaProgresso();
    });
  };
  e.itens = [this, conjunto, nome, leObjeto](ArquivoFornecedor&, double idArquivo) {
    std::vector<CampoLayout> campos = CamposDe(Q_CamposLayout);
    LeObjetosDoMemo(memoJSON, [&](const ValorJson& obj, int) {
      // leObjeto was copied into this step, but its copies share one row set, so the row filled
      // here is the one inserted next.
      leObjeto(campos, obj, nullptr);
      gravaItensLayout(*conjunto, idArquivo, 1, nome);
    });
  };
  executaImportacao(std::move(e));
}
