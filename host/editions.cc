/*
 * Holds the constant table of print editions and answers questions about it: which row an export
 * name belongs to, whether it is a stand-alone form, what document it prints, and the full printed
 * list. Printer, page width, lot marking and --set names come from the table's fields, while the
 * document kind and the stand-alone flag are read from the text of the export name. ListaEdicoes
 * walks the rows and builds each entry from Documento, EdicaoAvulsa and DescreveImpressora. The
 * functions share nothing but this table, which never changes, so they can be called in any order.
 */
#include "host/editions.h"

#include <ostream>
#include <string>

namespace refhost {
namespace {

// In the export table's order. The --set names are those whose value changes the pages or the
// lot marks of the edition (each tried alone on the demo plant, with and without CheckBox2, under
// both billing methods, with and without the company's certificate data, on one order and on two
// with different consignees), and, for the editions that print the temperature only when edGrau1
// is not "0", edGrau2 and EdtSIF (printed when the report has no establishment of origin).
const Edicao kEdicoes[] = {
    {"ex_impressao_certificado_sanitario_kelvora_alimentos", "Kelvora Alimentos", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao edObsGeral Memo1 DBMemo1 "
     "CheckBox2 edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador "
     "AdrockDateTimeEdit3 NumeroDocumento"},
    {"ex_impressao_guia_transito_kelvora_alimentos", "Kelvora Alimentos", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao edObsGeral Memo1 DBMemo1 "
     "CheckBox2 edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador "
     "AdrockDateTimeEdit3 NumeroDocumento"},
    {"ex_impressao_certificado_sanitario_zandel", "Zandel", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao edObsGeral Memo1 DBMemo1 "
     "CheckBox2 edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador "
     "AdrockDateTimeEdit3 NumeroDocumento"},
    {"ex_impressao_guia_transito_zandel", "Zandel", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao edObsGeral Memo1 DBMemo1 "
     "CheckBox2 edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador "
     "AdrockDateTimeEdit3 NumeroDocumento LayoutGuiaAlternativo"},
    {"ex_impressao_guia_transito_marvek", "Marvek", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino Memo1 CheckBox2 AdrockDateTimeEdit3 ColunaBase NumeroDocumento "
     "QuantidadeDocumentos DiversosAvaliado ConsignatarioAnterior QuantidadeRodape PesoRodape"},
    {"ex_impressao_guia_transito_selvori", "Selvori", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador "
     "AdrockDateTimeEdit3 NumeroDocumento"},
    {"ex_impressao_guia_transito_brisota", "Brisota", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino Memo1 CheckBox2 edtMarca AdrockDateTimeEdit3 ColunaBase NumeroDocumento "
     "QuantidadeDocumentos DiversosAvaliado ConsignatarioAnterior QuantidadeRodape PesoRodape"},
    {"ex_impressao_guia_transito_ravenzo_quelinda", "Ravenzo Quelinda", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador "
     "AdrockDateTimeEdit3 NumeroDocumento"},
    {"ex_ImpressaoGuiaTransitoRavenzo", "Ravenzo", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino Memo1 CheckBox2 AdrockDateTimeEdit3 ColunaBase NumeroDocumento "
     "QuantidadeDocumentos DiversosAvaliado ConsignatarioAnterior QuantidadeRodape PesoRodape"},
    {"ex_impressao_guia_transito_ferdal_para", "Ferdal Para", 2, 160, false,
     "edSerie edGrau1 edGrau2 edit_consignatario edit_remetente edit_embarcador "
     "edit_data_emissao Memo1 CheckBox2 edtRemetente edtEmbarcador AdrockDateTimeEdit3"},
    {"ex_impressao_guia_transito_ferdal", "Ferdal", 2, 160, false,
     "edSerie edGrau1 edGrau2 edit_consignatario edit_remetente edit_embarcador "
     "edit_data_emissao Memo1 CheckBox2 edtPontoEmbarque edtMarca edtEstabelecimentoOrigem "
     "edtRemetente edtEmbarcador AdrockDateTimeEdit3"},
    {"ex_impressao_guia_transito_holvast", "Holvast", 2, 160, false,
     "edSerie edGrau1 edGrau2 edVias Memo1 edtPontoEmbarque edtMarca edtEstabelecimentoOrigem "
     "edtRemetente edtEmbarcador AdrockDateTimeEdit3"},
    {"ex_ImpressaoGuiaTransitoQuintorBrisota", "Quintor Brisota", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF "
     "AdrockDateTimeEdit3 NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_guia_transito_quintor_loreda", "Quintor Loreda", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF "
     "AdrockDateTimeEdit3 NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_guia_transito_quintor", "Quintor", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF "
     "AdrockDateTimeEdit3 NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_guia_transito_capvela", "Capvela", 2, 136, false,
     "edSerie edVias edit_consignatario edit_remetente edit_embarcador edit_data_emissao Memo1 "
     "AdrockDateTimeEdit3 QuantidadeDocumentos DiversosAvaliado"},
    {"ex_ImpressaoGuiaTransitoBolvane", "Bolvane", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edObsGeral Memo1 DBMemo1 CheckBox2 edtPontoEmbarque edtMarca "
     "edtEstabelecimentoOrigem edtRemetente edtEmbarcador AdrockDateTimeEdit3 NumeroDocumento"},
    {"ex_impressao_guia_transito_norvikabeef", "Norvika", 2, 136, false,
     "edSerie edGrau1 edGrau2 edVias Memo1 AdrockDateTimeEdit3"},
    {"ex_impressao_guia_transito_durmel", "Durmel", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF "
     "AdrockDateTimeEdit3 NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_guia_transito_tressalnorte", "Tressal Norte", 2, 136, false,
     "edSerie edGrau1 edGrau2 edVias Memo1 AdrockDateTimeEdit3"},
    {"ex_impressao_guia_transito_tressal", "Tressal", 2, 136, false,
     "edSerie edGrau1 edGrau2 edVias edit_consignatario edit_remetente edit_embarcador "
     "edit_data_emissao Memo1 CheckBox2 edtPontoEmbarque edtEstabelecimentoOrigem edtRemetente "
     "edtEmbarcador AdrockDateTimeEdit3"},
    {"ex_impressao_guia_transito_avulso_norvika", "Norvika", 1, 0, false,
     "Memo1 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 Edit8 Edit9 Edit10 Edit11 Edit12 Edit13 Edit14 "
     "Edit15"},
    {"ex_impressao_certificado_sanitario_marvek", "Marvek", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_data_emissao edObsGeral Memo1 CheckBox2 edtPontoEmbarque "
     "edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador AdrockDateTimeEdit3 "
     "ColunaBase NumeroDocumento QuantidadeDocumentos DiversosAvaliado ConsignatarioAnterior"},
    {"ex_impressao_certificado_sanitario_dovrana", "Dovrana", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_embarcador edit_data_emissao Memo1 CheckBox2 edtPontoEmbarque edtMarca "
     "edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF AdrockDateTimeEdit3 "
     "NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_certificado_sanitario_selvori", "Selvori", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador "
     "AdrockDateTimeEdit3 NumeroDocumento"},
    {"ex_impressao_certificado_sanitario_orsana", "Orsana", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF "
     "AdrockDateTimeEdit3 NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_certificado_sanitario_gondrel", "Gondrel", 1, 0, false,
     "edSerie edGrau1 edGrau2 edVias edit_consignatario edit_remetente edit_data_emissao Memo1 "
     "AdrockDateTimeEdit3 QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_certificado_sanitario_ferdal_para", "Ferdal Para", 2, 160, false,
     "edSerie edGrau1 edGrau2 edit_consignatario edit_remetente edit_embarcador "
     "edit_data_emissao Memo1 CheckBox2 edtEstabelecimentoOrigem edtRemetente edtEmbarcador "
     "AdrockDateTimeEdit3"},
    {"ex_impressao_certificado_sanitario_ferdal", "Ferdal", 1, 0, false,
     "edSerie edGrau1 edGrau2 edVias edit_consignatario edit_remetente edit_embarcador "
     "edit_data_emissao Memo1 CheckBox2 edtMarca edtEstabelecimentoOrigem edtRemetente "
     "edtEmbarcador AdrockDateTimeEdit3"},
    {"ex_ImpressaoCertificadoSanitarioQuintorBrisota", "Quintor Brisota", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF "
     "AdrockDateTimeEdit3 NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_certificado_sanitario_quintor_sunvale", "Quintor Sunvale", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF "
     "AdrockDateTimeEdit3 NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_certificado_sanitario_quintor_loreda", "Quintor Loreda", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF "
     "AdrockDateTimeEdit3 NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_certificado_sanitario_quintor", "Quintor", 1, 160, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edit_remetente edit_embarcador edit_data_emissao Memo1 CheckBox2 "
     "edtPontoEmbarque edtMarca edtEstabelecimentoOrigem edtRemetente edtEmbarcador EdtSIF "
     "AdrockDateTimeEdit3 NumeroDocumento QuantidadeDocumentos DiversosAvaliado"},
    {"ex_impressao_certificado_sanitario_bolvane", "Bolvane", 1, 0, true,
     "AdrockRadioGroup1 edSerie edGrau1 edGrau2 edVias edit_notas edit_consignatario "
     "edit_destino edObsGeral Memo1 DBMemo1 CheckBox2 edtPontoEmbarque edtMarca "
     "edtEstabelecimentoOrigem edtRemetente edtEmbarcador AdrockDateTimeEdit3 NumeroDocumento"},
    {"ex_impressao_certificado_sanitario_norvika", "Norvika", 2, 136, false,
     "edSerie edGrau1 edGrau2 edVias edit_consignatario edit_remetente edit_embarcador "
     "edit_data_emissao Memo1 AdrockDateTimeEdit3"},
    {"ex_impressao_certificado_sanitario_tressalnorte", "Tressal Norte", 2, 136, false,
     "edSerie edGrau1 edGrau2 edVias Memo1 AdrockDateTimeEdit3"},
    {"ex_impressao_certificado_sanitario_tressal", "Tressal", 2, 136, false,
     "edSerie edGrau1 edGrau2 edVias Memo1 CheckBox2 edtRemetente edtEmbarcador "
     "AdrockDateTimeEdit3"},
    {"ex_impressao_certificado_sanitario_avulso_norvika", "Norvika", 1, 0, false,
     "Memo1 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 Edit8 Edit9 Edit10 Edit11 Edit13 Edit14 Edit15"},
};

// The printer components of the host's forms (the stand-alone form's RDprint1 is as the
// certificate form's), at the width the host sets.
std::string DescreveImpressora(const Edicao& e) {
  // Only the value 2 selects the graphic printer; any other number in the table is described as
  // the matrix one. The flag then drives the component name, the lines per page, the default width
  // and the pitch together, so the parts of the description cannot disagree.
  const bool hp = e.impressora == 2;
  // A width of 0 in the table means the host leaves the form's own width, so the component's
  // default is shown instead. A row with printer 1 and width 0 gives 136 columns, and one with
  // printer 1 and width 160 gives 160.
  const int colunas = e.colunas > 0 ? e.colunas : (hp ? 92 : 136);
  // The explicit std::string is needed because the choice yields a plain character pointer, which
  // cannot be added to a literal. A row with printer 2 and width 160 ends as "50 lines x 160
  // columns, 10 cpi)", and one with printer 1 and width 0 as "44 lines x 136 columns, 17 cpi)".
  return std::string(hp ? "RDprint2 (HP graphic printer, 50" : "RDprint1 (Epson matrix printer, 44") +
         " lines x " + std::to_string(colunas) + " columns, " + (hp ? "10" : "17") + " cpi)";
}

}  // namespace

// Looks the name up by a linear scan with an exact, case-sensitive comparison, which matters
// because the export names mix two spellings, ex_impressao_... and ex_Impressao.... The result
// points into the constant table: it stays valid for the whole run, and the caller must not free
// it.
const Edicao* EdicaoDe(const std::string& exportacao) {
  // The loop variable has to be a reference, since its address is returned; a copy would be gone
  // when the function ends. The key is the export name and not the plant, because one plant can
  // have several rows.
  for (const Edicao& e : kEdicoes)
    if (exportacao == e.exportacao) return &e;
  // No row has this name, so the caller must test the pointer before reading any field. An empty
  // name ends here too, as no row has an empty export.
  return nullptr;
}

// Decides from the name alone and never consults the table, so an unknown export that holds the
// marker also gives true. Use EdicaoDe first where the name must be known to exist.
bool EdicaoAvulsa(const std::string& exportacao) {
  // Both underscores belong to the marker: it matches in the middle of a name, as in
  // ex_impressao_guia_transito_avulso_..., but a name ending in "_avulso" would not match. A new
  // stand-alone edition has to keep this spelling to be listed as one.
  return exportacao.find("_avulso_") != std::string::npos;
}

// Derives the wording from the export name, so the table needs no column for the document kind and
// the two cannot drift apart.
std::string Documento(const Edicao& e) {
  // Copied into a std::string because the table holds a plain character pointer, which has no
  // find.
  const std::string x = e.exportacao;
  // Both capitalisations are tried because find is case-sensitive: the lower-case word matches
  // ex_impressao_certificado_..., and only the second one matches
  // ex_ImpressaoCertificadoSanitario.... A name with neither word falls to the transit guide, so a
  // new kind of document would need its own test here.
  std::string d = x.find("certificado") != std::string::npos || x.find("Certificado") != std::string::npos
                      ? "sanitary certificate"
                      : "transit guide";
  // The prefix is added after the kind is chosen, so it works for both: a name with
  // "guia_transito_avulso" becomes "stand-alone transit guide", and one with
  // "certificado_sanitario_avulso" becomes "stand-alone sanitary certificate".
  return EdicaoAvulsa(x) ? "stand-alone " + d : d;
}

// Writes one entry per row: the export name flush left, so it can be copied as the EXPORT
// argument, then indented lines for document and printer, lot marking, and the --set names.
void ListaEdicoes(std::ostream& out) {
  // Rows come out in table order without sorting, so the order of kEdicoes is the order the user
  // sees.
  for (const Edicao& e : kEdicoes) {
    // The stand-alone test comes before marcaLotes on purpose. Those rows carry false there, so
    // testing the field first would print only "marks no lots" and lose the hint that the edition
    // takes its items from --item.
    out << e.exportacao << "\n  " << Documento(e) << " of " << e.planta << " on " << DescreveImpressora(e)
        << "\n  " << (EdicaoAvulsa(e.exportacao) ? "typed items (--item), no lots marked"
                     : e.marcaLotes ? "marks the printed orders' entry lots"
                                    : "marks no lots")
        << "\n  --set";
    // The names, wrapped under the line's indent.
    size_t coluna = 7;
    // The table writes a long list as several adjacent literals, which the language joins with
    // nothing between them. Each piece but the last must therefore end in a blank, or two names
    // would run together and be listed here as one.
    const std::string nomes = e.ajustes;
    // The loop header has no step because the body moves i past each name. An empty list skips the
    // loop and leaves just "--set" on the line.
    for (size_t i = 0; i < nomes.size();) {
      size_t fim = nomes.find(' ', i);
      // The last name has no blank after it, so the end of the string closes it.
      if (fim == std::string::npos) fim = nomes.size();
      const std::string nome = nomes.substr(i, fim - i);
      // coluna counts the characters already on the line, starting at 7 for "  --set", and the 1
      // is the blank before the name. In the table's first row the count reaches 99 after
      // edit_destino; edit_remetente would need 99 + 1 + 14 = 114, over 100, so it opens a new
      // line.
      if (coluna + 1 + nome.size() > 100) {
        // The seven blanks match the length of "  --set". With the blank written before each name,
        // continued names line up under the first one. The count goes back to 7 for the same
        // reason.
        out << "\n       ";
        coluna = 7;
      }
      // The separator goes before the name, not after it, so no line ends in a blank.
      out << " " << nome;
      // Must add exactly what was just written, blank included, or the 100-column limit of the
      // test above drifts.
      coluna += 1 + nome.size();
      // Steps over one blank. After the last name fim equals the length, so i lands one past it
      // and the loop ends. The step assumes single blanks: a double one would produce an empty
      // name and a stray blank in the output.
      i = fim + 1;
    }
    // Ends the list's line, which the loop leaves open after its last name.
    out << "\n";
  }
}

}  // namespace refhost
