// TRDprint: the text-mode page printer component of the host's certificate forms.
//
// The host opens a job (Abrir), the print routines place texts at row/column positions of the
// current page (ImpF, Imp) and break pages (NovaPagina), and the host closes the job (Fechar).
// The pages of the last job stay readable until the next Abrir, for tests and for the sinks.
//
// Each page keeps the ordered list of the calls it received (texts as passed) and a character
// grid (texts after the accent mode) in which every cell also keeps the style set it prints
// with (platform/print/style.h; the default size added to a set that has none). Rows and columns
// are 1-based and count characters of the default size, never bytes. A later text overwrites
// what lies under it, blanks and style included. A text that runs past the page width is kept
// whole: the grid line grows beyond the width (the component shrinks such a page to fit rather
// than cut a text), and Columns() reports the widest line.
//
// Without accents (SemAcento) the grid keeps the signs of the matrix printer's character table
// (PC850: °, º, ª) and holds the nearest plain form of any other character ('–' -> '-').
// A finished job prints as the printer model expects it: an Epson matrix printer reads the
// ESC/P stream of the pages, a graphic (HP) printer a PDF (EscpDocument, StyledPdfDocument of sinks.h
// over PaginasComEstilo()).
//
// Refusals never throw: the call returns false, the message goes to OnError (or, for the
// closed-job errors, to the message box when no OnError is assigned) and is kept in Erros().
// A component: owned and freed by its owner (the host form). Not thread-safe: one
// user-interface thread drives it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/graphics.h"
#include "platform/print/sinks.h"


// Setting values carry the component's own ordinal numbers, which some routines pass as numbers.
enum class TTamanhoQteLPP { Seis = 0, Oito = 1 };
enum class TFonteTamanhoPadrao { S05cpp = 0, S10cpp = 1, S12cpp = 2, S17cpp = 3, S20cpp = 4 };
enum class TAcentuacao { SemAcento, Transliterate };
enum class TImpressora { Epson, HP };

struct PrintCall {
  int page = 0;
  int row = 0;
  int column = 0;
  std::string text;  // as passed, before the accent mode
  int style = 0;     // the style set as passed; 0 for Imp
  TColor colour = clNone;
  bool styled = true;  // false for Imp
};

class PrintPage {
 public:
  int Number() const { return number_; }
  // The page length in force, or more when a row below it was printed.
  int Rows() const;
  // The page width in force, or more when a text ran past it.
  int Columns() const;
  // Row `row` (1-based) padded with blanks to Columns(); blanks beyond Rows().
  std::string Line(int row) const;
  // All Rows() lines with trailing blanks removed: the form expected pages are written in.
  TextPage Lines() const;
  const std::vector<PrintCall>& Calls() const { return calls_; }
  // The style set cell (row, column) prints with; 0 where nothing was printed.
  int Estilo(int row, int column) const;
  // The page as it prints: each run of cells that one call left with one style, at its column.
  StyledPage ComEstilo() const;

 private:
  friend class TRDprint;
  int number_ = 0;
  int lines_ = 0;    // TamanhoQteLinhas while the page was current
  int columns_ = 0;  // TamanhoQteColunas while the page was current
  int style_ = 0;    // FonteTamanhoPadrao while the page was current, as its size bit
  double lpi_ = 6;   // TamanhoQteLPP while the page was current
  std::vector<PrintCall> calls_;
  std::vector<std::u32string> grid_;
  struct Celula {
    int style = 0;
    int call = -1;  // index in calls_ of the call that printed it
  };
  std::vector<std::vector<Celula>> cells_;  // parallel to grid_
};

class TRDprint : public TComponent {
 public:
  // Starts with the settings of the certificate form's first printer (see ConfigureAsRDprint1).
  explicit TRDprint(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TRDprint"; }

  int TamanhoQteLinhas() const { return linhas_; }
  void SetTamanhoQteLinhas(int v);
  // The bound every later column is checked against, from the moment it is set.
  int TamanhoQteColunas() const { return colunas_; }
  void SetTamanhoQteColunas(int v);
  TTamanhoQteLPP TamanhoQteLPP() const { return lpp_; }
  void SetTamanhoQteLPP(TTamanhoQteLPP v);
  // The default size: the one columns are counted in and a style set without a size prints at.
  TFonteTamanhoPadrao FonteTamanhoPadrao() const { return fonte_; }
  void SetFonteTamanhoPadrao(TFonteTamanhoPadrao v);
  TAcentuacao Acentuacao() const { return acentuacao_; }
  void SetAcentuacao(TAcentuacao v) { acentuacao_ = v; }
  // The printer model: Epson (matrix, ESC/P) or HP (graphic, PDF).
  TImpressora Impressora() const { return impressora_; }
  void SetImpressora(TImpressora v) { impressora_ = v; }

  // Opens a job on page 1 (raising OnNewPage for it). Opening an open job changes nothing, so
  // pages already printed are never lost.
  void Abrir();
  // Closes the job; its pages stay in Paginas(). Closing a closed job changes nothing.
  void Fechar();
  bool Aberto() const { return aberto_; }

  // Places `texto` with its first character at row 1..999, column 1..TamanhoQteColunas().
  // Refused (false, nothing printed): "Erro #06 - (IMP/IMPF) Relatório não foi aberto..." on a
  // closed job; "Erro #09 - (POSIÇÃO INVÁLIDA) Linha %d, Coluna %d" for a bad position.
  bool ImpF(int linha, int coluna, const std::string& texto, int estilo, TColor cor);
  // ImpF with an empty style set: the component's default style.
  bool Imp(int linha, int coluna, const std::string& texto, TColor cor = clNone);
  // Ends the current page, begins the next and raises OnNewPage for it. On a closed job:
  // "Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...".
  void NovaPagina();

  // Raised with the number of the page just begun, so its handler can print the page head.
  std::function<void(TRDprint& sender, int pagina)> OnNewPage;
  // The component's error event.
  std::function<void(TRDprint& sender, const std::string& mensagem)> OnError;

  // The pages of the current or last job, in order; the current page is the last one.
  const std::vector<PrintPage>& Paginas() const { return paginas_; }
  int Pagina() const { return static_cast<int>(paginas_.size()); }
  // Every call of the job, in order, across pages.
  std::vector<PrintCall> Chamadas() const;
  // Every error reported since the last Abrir (and before the first), in order.
  const std::vector<std::string>& Erros() const { return erros_; }
  // The pages as text for the sinks: every line of the grid, padded to the page width.
  TextPages PaginasTexto() const;
  // The pages with their styles and geometry, for the PDF and the printer stream.
  StyledPages PaginasComEstilo() const;

  // Where closed-job errors are shown when no OnError is assigned: the application's error
  // message box (OK button), wired by the forms layer. Unset, they are only kept in Erros().
  static void SetMessageBox(std::function<void(const std::string& mensagem)> show);

 private:
  void Reporta(const std::string& mensagem, bool caixaSemEvento);
  void ComecaPagina();
  bool Imprime(int linha, int coluna, const std::string& texto, int estilo, TColor cor, bool styled);

  int linhas_;
  int colunas_;
  TTamanhoQteLPP lpp_;
  TFonteTamanhoPadrao fonte_;
  TAcentuacao acentuacao_;
  TImpressora impressora_ = TImpressora::Epson;
  bool aberto_ = false;
  std::vector<PrintPage> paginas_;
  std::vector<std::string> erros_;
};

// The settings the certificate forms store for their printers: RDprint1 (both forms) is an Epson
// matrix printer with 44 lines of 136 columns, six lines per inch, 17 characters per inch,
// accents removed; RDprint2 an HP graphic printer with 50 lines of 92 columns, six lines per
// inch, 10 characters per inch, accents transliterated.
void ConfigureAsRDprint1(TRDprint& printer);
void ConfigureAsRDprint2(TRDprint& printer);
