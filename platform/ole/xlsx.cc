// The .xlsx/.xlsm reader: the package through libzip, its parts through the XML reader. The
// first worksheet is the workbook's first sheet of worksheet type, the active one the sheet of
// the workbook view's active tab, found through the package's relationships; its cells become
// text, numbers, Booleans and dates (numbers whose style shows a date), as Excel hands them
// over, each with the number format it is shown with.
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/ole/ole.h"
#include "platform/xml/reader.h"

namespace ole {
namespace {

// Relacoes compares its elements with this one name exactly, so a relationship in another
// namespace is skipped as if it were absent.
constexpr std::string_view kRelsNS = "http://schemas.openxmlformats.org/package/2006/relationships";
// Transitional and strict namespaces of the sheet markup and of relationship ids.
bool MainNS(std::string_view ns) {
  return ns == "http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
         ns == "http://purl.oclc.org/ooxml/spreadsheetml/main";
}
bool RelIdNS(std::string_view ns) {
  return ns == "http://schemas.openxmlformats.org/officeDocument/2006/relationships" ||
         ns == "http://purl.oclc.org/ooxml/officeDocument/relationships";
}

[[noreturn]] void Corrompido(const std::string& detalhe) {
  throw EOleError("Arquivo xlsx corrompido: " + detalhe + ".");
}

// Attributes with a namespace don't match, which is why Pasta searches for the sheet's
// relationship id itself. An absent attribute and an empty one both give an empty view. The view
// points into the parser's data, so the handlers copy what they keep.
std::string_view Atributo(std::span<const xml::Attribute> attrs, std::string_view nome) {
  for (const auto& a : attrs)
    if (a.NS.empty() && a.Name == nome) return a.Value;
  return {};
}

// Relationship types are matched by their tail, since the transitional and strict forms differ in
// what comes before it: both end in "/worksheet" for a worksheet.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The whole text must be one decimal int. from_chars skips no blanks and takes no plus sign, so
// "", "+3", "12 " and a number too large for int all end in Corrompido. Negative numbers pass, and
// callers that need a range check it themselves.
int Inteiro(std::string_view s, const char* oQue) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) Corrompido(std::string(oQue) + " '" + std::string(s) + "'");
  return v;
}

// The archive is opened for reading, so it is discarded: there are no changes to write back.
struct ZipFree {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileFree {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The package: parts read whole, each bounded by kMaxBytes whatever its entry declares.
class Pacote {
 public:
  explicit Pacote(const std::string& bytes) {
    zip_error_t erro;
    zip_error_init(&erro);
    // The 0 means libzip neither copies nor frees the buffer, so `bytes` must outlive this Pacote.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &erro);
    if (!src) Corrompido(zip_error_strerror(&erro));
    // ZIP_CHECKCONS makes libzip compare the archive's headers with its directory and refuse one
    // that disagrees. On success the archive takes over `src`; on failure it still belongs to this
    // code, hence the zip_source_free in the failure branch alone.
    zip_.reset(zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &erro));
    if (!zip_) {
      zip_source_free(src);
      // The message is copied first because its text belongs to `erro` and goes away with
      // zip_error_fini.
      const std::string msg = zip_error_strerror(&erro);
      zip_error_fini(&erro);
      Corrompido(msg);
    }
    zip_error_fini(&erro);
  }

  // The part's bytes, or nothing when the package has no such part.
  std::optional<std::string> Parte(const std::string& nome) {
    // Part names are matched without regard to case, so a relationship that writes
    // "xl/Workbook.xml" still finds "xl/workbook.xml".
    const zip_int64_t i = zip_name_locate(zip_.get(), nome.c_str(), ZIP_FL_NOCASE);
    if (i < 0) return std::nullopt;
    zip_stat_t st;
    if (zip_stat_index(zip_.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0) Corrompido(nome);
    // A first refusal by the declared size, before anything is inflated. The size means something
    // only when ZIP_STAT_SIZE is set; without it the loop below does the bounding.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxBytes) Corrompido(nome + " excede o tamanho máximo");
    std::unique_ptr<zip_file_t, ZipFileFree> f(zip_fopen_index(zip_.get(), static_cast<zip_uint64_t>(i), 0));
    if (!f) Corrompido(nome + ": " + zip_strerror(zip_.get()));
    std::string out;
    char buf[65536];
    for (;;) {
      const zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
      if (n < 0) Corrompido(nome + ": " + zip_file_strerror(f.get()));
      if (n == 0) break;
      // The size in the directory may lie; what is inflated is bounded on its own.
      if (out.size() + static_cast<size_t>(n) > kMaxBytes) Corrompido(nome + " excede o tamanho máximo");
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

 private:
  std::unique_ptr<zip_t, ZipFree> zip_;
};

// Parser errors become EOleError with the part's name in front. What a handler throws through
// Corrompido is no EXmlError and passes through as it is.
void Le(const std::string& parte, const std::string& texto, xml::Handler& h) {
  try {
    xml::Parse(texto, h, xml::Limits{kMaxBytes, 100});
  } catch (const xml::EXmlError& e) {
    Corrompido(parte + ": " + e.Message());
  }
}

// "xl/workbook.xml" and "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"; an absolute
// target starts at the package's root.
std::string Resolve(const std::string& origem, std::string alvo) {
  std::vector<std::string> partes;
  if (!alvo.empty() && alvo[0] == '/') {
    alvo.erase(0, 1);
  } else {
    // Only the folders of `origem` are kept; its last segment, the file name, has no slash after
    // it and is never pushed. From "xl/workbook.xml" this leaves "xl", and from an empty origin
    // nothing.
    size_t b = 0, p;
    while ((p = origem.find('/', b)) != std::string::npos) partes.push_back(origem.substr(b, p - b)), b = p + 1;
  }
  size_t b = 0;
  for (;;) {
    const size_t p = alvo.find('/', b);
    const std::string seg = alvo.substr(b, p == std::string::npos ? std::string::npos : p - b);
    if (seg == "..") {
      // A ".." at the root is dropped, so the result cannot climb out of the package:
      // "../../a.xml" seen from "xl/workbook.xml" gives "a.xml".
      if (!partes.empty()) partes.pop_back();
    } else if (!seg.empty() && seg != ".") {
      partes.push_back(seg);
    }
    if (p == std::string::npos) break;
    b = p + 1;
  }
  std::string r;
  // Joined without a leading slash, the form in which Pacote::Parte looks up entry names.
  for (const auto& s : partes) r += (r.empty() ? "" : "/") + s;
  return r;
}

// The relationships part of a part: Id -> (type, target resolved against the part).
struct Relacao {
  std::string tipo, alvo;
};
// The same relationships are kept twice: by id, for the sheets the workbook names by id, and in
// document order, for parts found by their type. With a repeated id the last one wins in the map,
// while the list keeps both.
class Relacoes : public xml::Handler {
 public:
  std::map<std::string, Relacao> porId;
  std::vector<Relacao> todas;
  explicit Relacoes(std::string origem) : origem_(std::move(origem)) {}
  void StartElement(std::string_view ns, std::string_view nome, std::span<const xml::Attribute> a) override {
    // An external target lies outside the package and must not be resolved to a part name.
    if (ns != kRelsNS || nome != "Relationship" || Atributo(a, "TargetMode") == "External") return;
    Relacao r{std::string(Atributo(a, "Type")), Resolve(origem_, std::string(Atributo(a, "Target")))};
    porId[std::string(Atributo(a, "Id"))] = r;
    todas.push_back(std::move(r));
  }
  void EndElement() override {}
  void Characters(std::string_view) override {}

 private:
  std::string origem_;
};

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a part at the root, "workbook.xml",
// gives "_rels/workbook.xml.rels".
std::string RelsDe(const std::string& parte) {
  const size_t p = parte.rfind('/');
  return p == std::string::npos ? "_rels/" + parte + ".rels"
                                : parte.substr(0, p) + "/_rels/" + parte.substr(p + 1) + ".rels";
}

class Pasta : public xml::Handler {
 public:
  // Sheets of all kinds enter here, chart sheets too. Their kind is known only from the
  // relationships, and activeTab counts them all, so leaving some out would shift the index.
  std::vector<std::string> folhas;  // relationship ids, in the workbook's order
  bool data1904 = false;
  size_t abaAtiva = 0;  // of the first workbook view
  void StartElement(std::string_view ns, std::string_view nome, std::span<const xml::Attribute> a) override {
    if (!MainNS(ns)) return;
    if (nome == "workbookView" && !vista_) {
      vista_ = true;
      const auto v = Atributo(a, "activeTab");
      // A negative tab becomes 0 before the conversion; as size_t, -1 would turn into a huge
      // index. A tab past the last sheet is kept, and LeXlsx then falls back to the first
      // worksheet.
      if (!v.empty()) abaAtiva = static_cast<size_t>(std::max(0, Inteiro(v, "aba ativa")));
    } else if (nome == "workbookPr") {
      const auto v = Atributo(a, "date1904");
      data1904 = v == "1" || v == "true";
    } else if (nome == "sheet") {
      for (const auto& at : a)
        if (RelIdNS(at.NS) && at.Name == "id") folhas.emplace_back(at.Value);
    }
  }
  void EndElement() override {}
  void Characters(std::string_view) override {}

 private:
  bool vista_ = false;
};

// Text of <si> items (or of one <is>): the <t> runs, phonetic guides (<rPh>) left out.
class Textos : public xml::Handler {
 public:
  std::vector<std::string> itens;
  void StartElement(std::string_view ns, std::string_view nome, std::span<const xml::Attribute>) override {
    // Depth is counted before the namespace test because EndElement gets no name and lowers it for
    // any element. The two marks hold the depth at which a <t> or <rPh> began, with 0 for none, as
    // real depths start at 1.
    ++nivel_;
    if (!MainNS(ns)) return;
    if (nome == "si") {
      if (itens.size() >= kMaxCells) Corrompido("textos compartilhados demais");
      // The item is added at <si>, before any text, so an empty one still takes its place and the
      // indexes in the cells stay right.
      itens.emplace_back();
    } else if (nome == "rPh" && !foneticaEm_) {
      foneticaEm_ = nivel_;
    } else if (nome == "t" && !foneticaEm_ && !itens.empty()) {
      emTexto_ = nivel_;
    }
  }
  void EndElement() override {
    // The marks are compared before the depth goes down; afterwards they would match the parent's
    // end instead.
    if (nivel_ == emTexto_) emTexto_ = 0;
    if (nivel_ == foneticaEm_) foneticaEm_ = 0;
    --nivel_;
  }
  void Characters(std::string_view t) override {
    // Appending joins the several <t> runs of rich text, and also text that arrives in pieces.
    if (emTexto_) itens.back() += t;
  }

 private:
  int nivel_ = 0, emTexto_ = 0, foneticaEm_ = 0;
};

// Per cell style (index into cellXfs): whether its number format shows a date. Built-in ids
// 14-22 and 45-47 do; a custom format does when it has day or year codes outside quoted text,
// escapes and [brackets] (m alone may be minutes).
class Estilos : public xml::Handler {
 public:
  // Parallel to `codigo`: each counted xf adds one entry to both, so one style index serves the
  // two.
  std::vector<bool> data;
  std::vector<std::string> codigo;  // the number format of each style ("" General)
  void StartElement(std::string_view ns, std::string_view nome, std::span<const xml::Attribute> a) override {
    if (!MainNS(ns)) return;
    if (nome == "numFmt") {
      const auto id = Atributo(a, "numFmtId");
      if (!id.empty()) {
        const std::string fc(Atributo(a, "formatCode"));
        if (fc.size() > 255) Corrompido("formato longo demais");
        // An xf looks its format up as soon as it is met, so the numFmt elements must come before
        // cellXfs, as they do in a styles part.
        formatos_[Inteiro(id, "formato")] = {FormatoDeData(fc), fc};
      }
    } else if (nome == "cellXfs") {
      // cellStyleXfs holds xf elements too, but a cell's style index counts those of cellXfs;
      // taking in the others would shift every style.
      emXfs_ = true;
    } else if (nome == "xf" && emXfs_) {
      if (data.size() >= kMaxCells) Corrompido("estilos demais");
      const auto id = Atributo(a, "numFmtId");
      const int n = id.empty() ? 0 : Inteiro(id, "formato");
      auto p = formatos_.find(n);
      // A format the file defines goes before the built-in meaning of its id. An undefined id
      // outside both ranges, such as 165, shows no date and gets an empty code.
      data.push_back(p != formatos_.end() ? p->second.first : (n >= 14 && n <= 22) || (n >= 45 && n <= 47));
      codigo.push_back(p != formatos_.end() ? p->second.second : Embutido(n));
    }
    pilha_.emplace_back(nome);
  }
  void EndElement() override {
    if (!pilha_.empty()) {
      if (pilha_.back() == "cellXfs") emXfs_ = false;
      pilha_.pop_back();
    }
  }
  void Characters(std::string_view) override {}

 private:
  // One pass that stops at the first day or year letter in plain position. "dd/mm/yyyy" is a date
  // at once, while [Red]0.00 is not, its "d" being inside brackets.
  static bool FormatoDeData(std::string_view codigo) {
    bool aspas = false;
    int colchete = 0;
    for (size_t i = 0; i < codigo.size(); ++i) {
      const char c = codigo[i];
      if (aspas) {
        aspas = c != '"';
      } else if (c == '"') {
        aspas = true;
      } else if (c == '\\') {
        // Steps over the escaped character, so the "d" in 0\d does not count.
        ++i;
      } else if (c == '[') {
        ++colchete;
      } else if (c == ']') {
        colchete = colchete > 0 ? colchete - 1 : 0;
      } else if (!colchete && (c == 'd' || c == 'D' || c == 'y' || c == 'Y')) {
        return true;
      }
    }
    return false;
  }
  // The built-in formats as the workstation's locale (dd/mm/yyyy) shows them.
  static std::string Embutido(int n) {
    switch (n) {
      case 1: return "0";
      case 2: return "0.00";
      case 3: return "#,##0";
      case 4: return "#,##0.00";
      case 9: return "0%";
      case 10: return "0.00%";
      case 11: return "0.00E+00";
      case 14: return "dd/mm/yyyy";
      case 15: return "d-mmm-yy";
      case 16: return "d-mmm";
      case 17: return "mmm-yy";
      case 18: return "h:mm AM/PM";
      case 19: return "h:mm:ss AM/PM";
      case 20: return "hh:mm";
      case 21: return "hh:mm:ss";
      case 22: return "dd/mm/yyyy hh:mm";
      case 37: case 38: return "#,##0 ;(#,##0)";
      case 39: case 40: return "#,##0.00;(#,##0.00)";
      case 45: return "mm:ss";
      case 46: return "[h]:mm:ss";
      case 47: return "mm:ss.0";
      case 48: return "##0.0E+0";
      case 49: return "@";
      default: return "";
    }
  }
  std::map<int, std::pair<bool, std::string>> formatos_;
  std::vector<std::string> pilha_;  // only elements of the main namespace
  bool emXfs_ = false;
};

// "BC12" -> row 12, column 55; false when it is not a cell reference.
bool Referencia(std::string_view r, int& linha, int& coluna) {
  // Letters are digits of base 26 running from 1 to 26: "BC" is 2 * 26 + 3 = 55. Stopping after
  // four letters keeps the sum at 475254 or less, so it cannot overflow, and a fifth letter makes
  // the row number fail to parse. On false the outputs may be half filled.
  size_t i = 0;
  coluna = 0;
  for (; i < r.size() && i < 4 && ((r[i] >= 'A' && r[i] <= 'Z') || (r[i] >= 'a' && r[i] <= 'z')); ++i)
    coluna = coluna * 26 + ((r[i] | 0x20) - 'a' + 1);
  if (i == 0 || coluna > kMaxColumn) return false;
  auto res = std::from_chars(r.data() + i, r.data() + r.size(), linha);
  return res.ec == std::errc() && res.ptr == r.data() + r.size() && linha >= 1 && linha <= kMaxRow;
}

class Folha : public xml::Handler {
 public:
  // The tables are held by reference, so they must outlive this handler and be complete before the
  // sheet is parsed, because cells are turned into values as they close.
  Folha(const std::vector<std::string>& textos, const std::vector<bool>& datas, const std::vector<std::string>& codigos,
        bool data1904)
      : textos_(textos), datas_(datas), codigos_(codigos), data1904_(data1904) {}
  Grade grade;

  void StartElement(std::string_view ns, std::string_view nome, std::span<const xml::Attribute> a) override {
    ++nivel_;
    if (!MainNS(ns)) return;
    if (nome == "row") {
      const auto r = Atributo(a, "r");
      // A row without a number follows the one before; linha_ starts at 0, so the first such row
      // is 1. The column restarts at 0 for the same reason.
      linha_ = r.empty() ? linha_ + 1 : Inteiro(r, "linha");
      coluna_ = 0;
    } else if (nome == "c") {
      // A cell without a reference follows the one before it.
      const auto r = Atributo(a, "r");
      if (r.empty()) {
        ++coluna_;
      } else if (!Referencia(r, linha_, coluna_)) {
        Corrompido("referência de célula '" + std::string(r) + "'");
      }
      tipo_ = std::string(Atributo(a, "t"));
      const auto s = Atributo(a, "s");
      // A cell without a style uses style 0. An index outside the tables is not refused: the cell
      // is then no date and has no format code.
      const int estilo = s.empty() ? 0 : Inteiro(s, "estilo");
      data_ = estilo >= 0 && static_cast<size_t>(estilo) < datas_.size() && datas_[static_cast<size_t>(estilo)];
      codigo_ = estilo >= 0 && static_cast<size_t>(estilo) < codigos_.size() ? &codigos_[static_cast<size_t>(estilo)]
                                                                             : nullptr;
      valor_.clear();
      temValor_ = false;
      emCelula_ = nivel_;
      grade.Usa(linha_, coluna_);  // part of the used range even without a value
    } else if (emCelula_ && (nome == "v" || (nome == "t" && tipo_ == "inlineStr"))) {
      if (nome == "t" && foneticaEm_) return;
      // Formula text is not taken, only the stored result in <v>. valor_ is cleared at <c> and not
      // here, so the <t> runs of an inline string add up.
      emValor_ = nivel_;
      temValor_ = true;
    } else if (emCelula_ && nome == "rPh") {
      foneticaEm_ = nivel_;
    }
  }

  void EndElement() override {
    if (nivel_ == emValor_) emValor_ = 0;
    if (nivel_ == foneticaEm_) foneticaEm_ = 0;
    if (nivel_ == emCelula_) {
      emCelula_ = 0;
      // The cell is placed at its end, when its text is whole. One that has just a style enlarges
      // the used range but puts no value in the grid.
      if (temValor_) {
        // Handed over before each Poe, empty when there is no code, so that a cell does not take
        // the format of the one before.
        grade.FormatoDasProximas(codigo_ ? *codigo_ : std::string());
        grade.Poe(linha_, coluna_, Valor());
      }
    }
    --nivel_;
  }

  void Characters(std::string_view t) override {
    if (emValor_) {
      // Excel allows 32767 characters in a cell and UTF-8 needs at most 4 bytes for one, which
      // makes 131068 bytes.
      if (valor_.size() + t.size() > 32767 * 4) Corrompido("célula com texto longo demais");
      valor_ += t;
    }
  }

 private:
  Variant Valor() const {
    if (tipo_ == "s") {
      const int i = Inteiro(valor_, "índice de texto");
      if (i < 0 || static_cast<size_t>(i) >= textos_.size()) Corrompido("índice de texto " + valor_);
      return Variant(textos_[static_cast<size_t>(i)]);
    }
    // Formula texts and error values such as #DIV/0! are handed over as the text stored in the
    // file.
    if (tipo_ == "inlineStr" || tipo_ == "str" || tipo_ == "e") return Variant(valor_);
    if (tipo_ == "b") return Variant(valor_ == "1" || valor_ == "true");
    if (tipo_ == "d") {
      // ISO 8601, as strict files and some writers put dates.
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
      // Three fields are enough: "2026-03-10" leaves the time at midnight, and "2026-03-10T14:30"
      // leaves the seconds at 0. Impossible dates or times are refused by the encoders below.
      if (std::sscanf(valor_.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 3) Corrompido("data " + valor_);
      TDateTime dt = 0, t = 0;
      if (!TryEncodeDate(y, mo, d, dt) || !TryEncodeTime(h, mi, s, 0, t)) Corrompido("data " + valor_);
      return Variant::FromDateTime(dt + t);
    }
    double v = 0;
    // from_chars reads a decimal point whatever the locale. Text that is not wholly a number, an
    // empty <v> included, stays text instead of failing the file.
    auto r = std::from_chars(valor_.data(), valor_.data() + valor_.size(), v);
    if (r.ec != std::errc() || r.ptr != valor_.data() + valor_.size()) return Variant(valor_);
    // Date cells hold day serials counted as TDateTime is (from 1904 in such workbooks).
    if (data_) return Variant::FromDateTime(data1904_ ? v + 1462 : v);
    return Variant(v);
  }

  const std::vector<std::string>& textos_;
  const std::vector<bool>& datas_;
  const std::vector<std::string>& codigos_;
  const std::string* codigo_ = nullptr;
  // When set, serial 0 is 1904-01-01, which is day 1462 counted from 1899-12-30. Valor therefore
  // adds 1462 to date cells, 1.5 becoming 1463.5, noon on 1904-01-02, and leaves plain numbers
  // alone.
  bool data1904_;
  int nivel_ = 0, emCelula_ = 0, emValor_ = 0, foneticaEm_ = 0;
  int linha_ = 0, coluna_ = 0;
  std::string tipo_;
  bool data_ = false, temValor_ = false;
  std::string valor_;
};

}  // namespace

Grade LeXlsx(const std::string& bytes, QualFolha qual) {
  Pacote pacote(bytes);
  // Answers false when the part is absent, leaving the handler as it was. The workbook and the
  // sheet are required, so their callers refuse the file; relationships, shared strings and styles
  // may be missing.
  auto le = [&](const std::string& parte, xml::Handler& h) {
    auto texto = pacote.Parte(parte);
    if (!texto) return false;
    Le(parte, *texto, h);
    return true;
  };

  // The usual place, used when the package's root relationships name no main document.
  std::string livro = "xl/workbook.xml";
  Relacoes raiz("");
  le("_rels/.rels", raiz);
  for (const auto& r : raiz.todas)
    if (EndsWith(r.tipo, "/officeDocument")) livro = r.alvo;

  Pasta pasta;
  if (!le(livro, pasta)) Corrompido("sem " + livro);
  // Targets are resolved against the workbook's real path, which need not be under "xl".
  Relacoes rels(livro);
  le(RelsDe(livro), rels);

  std::string folha;
  if (qual == QualFolha::Ativa && pasta.abaAtiva < pasta.folhas.size()) {
    auto it = rels.porId.find(pasta.folhas[pasta.abaAtiva]);
    // An active chart sheet, or one whose relationship is missing, is an error; handing over
    // another sheet in its place would mislead the caller.
    if (it == rels.porId.end() || !EndsWith(it->second.tipo, "/worksheet"))
      throw EOleError("A folha ativa da pasta não é uma planilha.");
    folha = it->second.alvo;
  }
  // Reached without a sheet when the first one was asked for or the active tab is out of range.
  // Ids with no relationship or of another type are passed over.
  for (const auto& id : pasta.folhas) {
    if (!folha.empty()) break;
    auto it = rels.porId.find(id);
    if (it != rels.porId.end() && EndsWith(it->second.tipo, "/worksheet")) folha = it->second.alvo;
  }
  if (folha.empty()) throw EOleError("Planilha sem folhas.");

  Textos textos;
  Estilos estilos;
  // Both parts must be read before the sheet, whose cells refer to them by index.
  for (const auto& r : rels.todas) {
    if (EndsWith(r.tipo, "/sharedStrings")) le(r.alvo, textos);
    else if (EndsWith(r.tipo, "/styles")) le(r.alvo, estilos);
  }
  Folha f(textos.itens, estilos.data, estilos.codigo, pasta.data1904);
  if (!le(folha, f)) Corrompido("sem " + folha);
  // The grid is a member of `f`, so a plain return would copy it.
  return std::move(f.grade);
}

}  // namespace ole
