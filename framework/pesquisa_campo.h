// Look-up fields as data. A form declares its look-ups in a table, one entry per code field: the
// code edit and its search button, the search's statement, which column of it is the choice and
// which column and operator the search starts on, the row and field that take the choice, and
// the edit's exit handler. One TPesquisasCampo serves the table:
// - F3 in an edit clicks its button (only while the button is enabled, unless the entry says
//   otherwise);
// - a button focuses its edit, opens the search dialog (F_PesquisaGlobal5) in word-search style
//   and, when a row is chosen, puts the row into edit, writes the choice into the field and runs
//   the edit's exit handler. A search closed without a choice changes nothing.
// The table and the form's controls live as long as the form; the helper keeps pointers only.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/pesquisa_global5.h"
#include "platform/db/dataset.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/stdctrls.h"

// The search dialog's operators, numbered as its list shows them.
enum TOperadorPesquisa { opIniciado = 1, opFinalizado = 2, opContendo = 3 };

// What an exit reads back for a code: Coluna of the Tabela row whose Chave is the code, into
// the row's field Campo.
struct TDescricaoPesquisa {
  std::string Tabela, Coluna, Chave, Campo;
};

struct TPesquisaCampo {
  TDBEdit* Edit = nullptr;
  TSpeedButton* Botao = nullptr;
  // The search's statement (it may depend on the row, as the product search on the order type).
  std::function<std::string()> Sql = nullptr;
  int Resultado = 2;  // column of the statement (from 1) that is the choice
  int Coluna = 1;     // column searched at first
  int Operador = opIniciado;
  // Values of the statement's parameters (never pasted into the text).
  std::function<TValoresPesquisa()> Valores = nullptr;
  // The row that takes the choice and its field.
  std::function<TDataSet*()> Linha = nullptr;
  std::string Campo = {};
  // What a choice does instead of being written into the field (the purchase order reads two).
  std::function<void(const Variant& escolha)> Escolha = nullptr;
  // The edit's exit handler, run after a choice was written.
  std::function<void()> Saida = nullptr;
  // F3 clicks the button also while it is disabled.
  bool F3SempreClica = false;
  // The button focuses its edit only when the edit can take the focus (otherwise it always
  // does, and an edit that cannot take it raises, as a window would).
  bool FocoSeDisponivel = true;
  // The description the exit reads back (see Descreve); empty when the exit is all the form's.
  TDescricaoPesquisa Descricao = {};
};

class TPesquisasCampo {
 public:
  TPesquisasCampo() = default;
  explicit TPesquisasCampo(std::vector<TPesquisaCampo> tabela) : tabela_(std::move(tabela)) {}
  void Adiciona(TPesquisaCampo entrada) { tabela_.push_back(std::move(entrada)); }

  // The search of the entry whose button (or edit) is `controle`.
  void Pesquisa(const TComponent* controle) const;
  // F3 in the entry's edit `controle`.
  void Tecla(const TComponent* controle, Word key) const;
  // The exit's common step for the entry of `controle`: while the row is in edit or insert, its
  // description field takes the description of the code (null when there is none). Returns the
  // description read (Null as well when the row is not being edited).
  Variant Descreve(const TComponent* controle) const;

 private:
  const TPesquisaCampo& Entrada(const TComponent* controle) const;
  void Executa(const TPesquisaCampo& e) const;
  std::vector<TPesquisaCampo> tabela_;
};

// The search dialog in word-search style; Null when it is closed without a choice (or when the
// library has no dialog loaded).
Variant PesquisaPalavra(const std::string& sql, int resultado, int coluna, int operador,
                        const TValoresPesquisa& valores = {});
