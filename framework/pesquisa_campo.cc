/*
 * Runs table-driven look-ups for a form's code fields. Entrada maps a control to its table entry
 * and throws when none matches. Pesquisa then opens the dialog and stores the choice, Tecla turns
 * F3 into a button click, and Descreve writes the description that belongs to the code.
 */
#include "framework/pesquisa_campo.h"

#include "framework/sql_routines_db.h"
#include "platform/core/exceptions.h"
#include "platform/vcl/keys.h"

Variant PesquisaPalavra(const std::string& sql, int resultado, int coluna, int operador,
                        const TValoresPesquisa& valores) {
  if (!F_PesquisaGlobal5) return Variant::Null();
  return F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch, "", valores);
}

const TPesquisaCampo& TPesquisasCampo::Entrada(const TComponent* controle) const {
  for (const TPesquisaCampo& e : tabela_)
    if (e.Botao == controle || e.Edit == controle) return e;
  throw Exception("Pesquisa sem cadastro para o controle " + (controle ? controle->Name() : std::string("?")));
}

void TPesquisasCampo::Executa(const TPesquisaCampo& e) const {
  if (e.Edit && (!e.FocoSeDisponivel || e.Edit->CanFocus())) e.Edit->SetFocus();
  const Variant escolha =
      PesquisaPalavra(e.Sql(), e.Resultado, e.Coluna, e.Operador, e.Valores ? e.Valores() : TValoresPesquisa{});
  if (escolha.IsNull()) return;
  // Escolha replaces all that follows: the row is not put into edit, the field is not written and
  // Saida does not run.
  if (e.Escolha) return e.Escolha(escolha);
  TDataSet* linha = e.Linha();
  if (linha->State() != dsEdit && linha->State() != dsInsert) linha->Edit();
  linha->FieldByName(e.Campo)->SetValue(escolha);
  if (e.Saida) e.Saida();
}

void TPesquisasCampo::Pesquisa(const TComponent* controle) const { Executa(Entrada(controle)); }

void TPesquisasCampo::Tecla(const TComponent* controle, Word key) const {
  if (key != VK_F3) return;
  const TPesquisaCampo& e = Entrada(controle);
  if (e.Botao && (e.F3SempreClica || e.Botao->Enabled())) e.Botao->Click();
}

Variant TPesquisasCampo::Descreve(const TComponent* controle) const {
  const TPesquisaCampo& e = Entrada(controle);
  TDataSet* linha = e.Linha();
  // Tested before the look-up, so a row that is only being browsed is neither written nor costs a
  // query.
  if (linha->State() != dsEdit && linha->State() != dsInsert) return Variant::Null();
  const TDescricaoPesquisa& d = e.Descricao;
  const Variant descricao = BuscaValor(d.Tabela, d.Coluna, d.Chave, "", linha->FieldByName(e.Campo)->Value());
  linha->FieldByName(d.Campo)->SetValue(descricao);
  return descricao;
}
