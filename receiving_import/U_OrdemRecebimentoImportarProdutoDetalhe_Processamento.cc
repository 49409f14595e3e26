// Processing an import into the receiving order: one consistency row per item on one shipping
// manifest, the import marked "I"; and the undo, refused while a reception uses the manifest.
#include <cmath>
#include <exception>
#include <string>

#include "framework/sql_routines_db.h"
#include "platform/core/exceptions.h"
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

namespace {

// The inner join gives no row in two cases: the company has no PARAMETROS row, or its
// RECEPCAO_IMPORTACAO_PRODUTO is null or names no existing type. The caller reports both as a
// parameter still to be set.
const char* const kSqlTipoMovimento =
    "SELECT TM.CODIGO_TIPO_MOVIMENTACAO, TM.ESPECIE_RELACIONADA\n"
    "  FROM ORVAN_PCP.PARAMETROS P\n"
    "  JOIN ORVAN_MAT.TIPO_MOVIMENTACAO TM\n"
    "    ON TM.CODIGO_TIPO_MOVIMENTACAO = P.RECEPCAO_IMPORTACAO_PRODUTO\n"
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// Number and company are the two bound values. Both dates are today's server date without time,
// and the flags are constants: EXPEDIDO and LIBERADO go in as 1, the other flags as 0. Values pair
// with columns by position, so a new column needs its value at the same place.
const char* const kSqlInsereRomaneio =
    "INSERT INTO ORVAN_VEN.ROMANEIO\n"
    "  (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, FRETE, KM_FINAL, KM_INICIAL, VALE,\n"
    "   EXPEDIDO, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO,\n"
    "   NAO_POSSUI_CHEQUE, LIBERADO, VALOR_FRETE, PAGAR_DESCARGA, PAGAR_ENTREGA,\n"
    "   DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM)\n"
    "VALUES\n"
    "  (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, TRUNC(SYSDATE), TRUNC(SYSDATE), 'D', 0, 0, 0,\n"
    "   1, 0, 0, 0, 0, 0,\n"
    "   0, 1, 0, 0, 0,\n"
    "   0, 0)";

// Each parameter bears the name of its column, and the processing loop finds them by those names.
// The lower-case ones also double as item field names for the slaughter data, so renaming one here
// breaks that look-up.
const char* const kSqlInsereConsistencia =
    "INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
    "  (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_ORIGEM, CODIGO_EMPRESA_DESTINO,\n"
    "   SEQUENCIAL_ROMANEIO, NUMERO_CAIXA, DATA_PRODUCAO, DATA_IMPRESSA, SEQUENCIAL_PRODUTO, PESO,\n"
    "   TIPO_MOVIMENTO, ESPECIE_MOVIMENTO, ESTORNO, SEGUNDA_VIA, REPROCESSAMENTO, REIMPRESSAO,\n"
    "   QUANTIDADE, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, DATA_VALIDADE, NUMERO_DOCUMENTO,\n"
    "   NUMERO_NOTA_SAIDA, SERIE, banda, sequencia_abate, data_abate, id_especie, sexo, id_idade,\n"
    "   dia, id_registro_abate, cnpj_fornecedor, id_pallet, sequencial_produto_pallet,\n"
    "   destino_pallet, desmontar_automatico_pallet, tipo_pallet, tara_pallet, tara_rack_pallet,\n"
    "   tara_strech_pallet, tara_cantoneira_pallet, codigo_sif)\n"
    "VALUES\n"
    "  (:ID_CONSISTENCIA_ITEM_RECEPCAO, :CODIGO_EMPRESA_ORIGEM, :CODIGO_EMPRESA_DESTINO,\n"
    "   :SEQUENCIAL_ROMANEIO, :NUMERO_CAIXA, :DATA_PRODUCAO, :DATA_IMPRESSA, :SEQUENCIAL_PRODUTO,\n"
    "   :PESO, :TIPO_MOVIMENTO, :ESPECIE_MOVIMENTO, :ESTORNO, :SEGUNDA_VIA, :REPROCESSAMENTO,\n"
    "   :REIMPRESSAO, :QUANTIDADE, :TARA_TOTAL, :TARA_EMBALAGEM, :TARA_CAIXA, :DATA_VALIDADE,\n"
    "   :NUMERO_DOCUMENTO, :NUMERO_NOTA_SAIDA, :SERIE, :banda, :sequencia_abate, :data_abate,\n"
    "   :id_especie, :sexo, :id_idade, :dia, :id_registro_abate, :cnpj_fornecedor, :id_pallet,\n"
    "   :sequencial_produto_pallet, :destino_pallet, :desmontar_automatico_pallet, :tipo_pallet,\n"
    "   :tara_pallet, :tara_rack_pallet, :tara_strech_pallet, :tara_cantoneira_pallet,\n"
    "   :codigo_sif)";

// Gives the item the key of its consistency row. The undo sets this same column back to NULL.
const char* const kSqlLigaItem =
    "UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM\n"
    "   SET ID_CONSISTENCIA_ITEM_RECEPCAO = :ID_CONSISTENCIA_ITEM_RECEPCAO\n"
    " WHERE ID_IMPORTACAO_PRODUTO_ITEM = :ID_IMPORTACAO_PRODUTO_ITEM";

const char* const kSqlRecepcaoDoRomaneio =
    "SELECT ID_RECEPCAO_PRODUTO, DATA_RECEPCAO\n"
    "  FROM ORVAN_VEN.RECEPCAO_PRODUTO\n"
    " WHERE NUMERO_ROMANEIO = :NUMERO_ROMANEIO";

// One block does both halves of the undo. The items let go of their consistency rows before those
// rows are deleted, so no item points at a row that is gone. The delete goes by manifest, not by
// item, so it takes every consistency row on that manifest. The manifest itself is left in place.
const char* const kSqlDesfaz =
    "BEGIN\n"
    "  UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM\n"
    "     SET ID_CONSISTENCIA_ITEM_RECEPCAO = NULL\n"
    "   WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO IN\n"
    "         (SELECT ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
    "            FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
    "           WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO);\n"
    "  DELETE FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
    "   WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO;\n"
    "END;";

// An ownerless query on "Data_Base" that lives as long as its C++ scope, so no handle has to be
// freed by hand on the error paths.
class TConsulta : public TQuery {
 public:
  explicit TConsulta(const std::string& sql) : TQuery(nullptr) {
    SetDatabaseName("Data_Base");
    SQL().SetText(sql);
  }
  // Returns the object itself so that bindings can be chained up to ExecSQL. On a temporary, as in
  // the manifest insert, the reference is good only until the end of that statement and must not
  // be kept.
  TConsulta& Param(const std::string& nome, const Variant& valor) {
    ParamByName(nome).SetValue(valor);
    return *this;
  }
};

// Whole numbers go as integers, so a text column receives "1", not "1.0".
Variant Numero(double v) {
  // 9.0e15 lies just under 2^53, up to which a double holds every whole number exactly, so the
  // cast loses nothing and cannot overflow. 12.0 becomes the integer 12; 12.5, infinities and NaN
  // stay doubles.
  if (std::floor(v) == v && std::fabs(v) < 9.0e15) return Variant(static_cast<int64_t>(v));
  return Variant(v);
}

// An exception_ptr cannot be read directly, so it is thrown again and caught by type. The text is
// copied into the returned string before the exception goes away. Callers pass current_exception()
// from inside a catch block, where it is not null.
std::string Mensagem(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  }
}

// Insert counts as editing too: a row being inserted already accepts values, and Cancel applies to
// it as well.
bool EmEdicao(const TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

}  // namespace

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_ImportarClick(TComponent*) {
  if (B_Importar->Enabled()) {
    if (Q_ItensImportados->IsEmpty()) {
      MessageDlg("Não Existem itens a serem importados!", TMsgDlgType::mtError, mbOK);
    } else {
      // The button's caption is the mode switch. Exactly "&Importar", ampersand included, starts
      // the processing; any other text runs the undo. Changing the caption elsewhere without
      // changing this comparison turns an import into an undo.
      if (B_Importar->Caption() == "&Importar")
        geraConsistenciaItemRecepcao();
      else
        desfazImportacao();
      // Both operations show their database errors themselves and return nothing, so the outcome
      // is read back from the row's STATUS. An empty STATUS yields an empty string here, not an
      // error.
      habilitaControles(MainTable->FieldByName("STATUS")->AsString().substr(0, 1));
    }
  }
  // Runs after success, failure, an empty item list or a disabled button alike; the callback is
  // tested first because it may not be set.
  if (AtualizaConsistenciaRecepcao) AtualizaConsistenciaRecepcao();
}

// Works in two layers. The inner try does the work and turns a failure into a rollback, a message
// and status "D". The outer one catches what that failure handling itself throws, so that finaliza
// still runs before the error goes on to the caller.
void TF_OrdemRecebimentoImportarProdutoDetalhe::geraConsistenciaItemRecepcao() {
  Q_Transacao->Open();
  TDatabase& db = *Q_Transacao->Database();
  // Both ways out end here: MainTable is left in edit state and Q_Transacao closed.
  auto finaliza = [&] {
    if (!EmEdicao(MainTable)) MainTable->Edit();
    Q_Transacao->Close();
  };
  try {
    db.StartTransaction();
    try {
      const std::string status = MainTable->FieldByName("STATUS")->AsString();
      // "D" is accepted next to "P" because a failed run leaves the import in "D"; without it the
      // user could not try again after putting the cause right.
      if (status != "D" && status != "P")
        throw Exception(
            "ATENÇÃO! Para Gerar Consistencia Item Recepção a importação de produtos\r\n"
            "deverá estar com a situação Pendente ou Divergente. Por favor verifique.");
      const Variant empresa = MainTable->FieldByName("CODIGO_EMPRESA")->Value();
      TConsulta tipo(kSqlTipoMovimento);
      tipo.Param("CODIGO_EMPRESA", empresa).Open();
      if (tipo.IsEmpty())
        throw Exception(
            "ATENÇÃO! Deverá ser parametrizado o Tipo de Movimentação para Recepção de Importação "
            "de Produtos\r\nParâmetros Produção, aba Estoque, sub aba Recepção. Por favor "
            "verifique.");
      const Variant tipoMovimento = tipo.Fields(0)->Value();
      const Variant especieMovimento = tipo.Fields(1)->Value();

      Variant romaneio = MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->Value();
      // A manifest number already on the import is used again, which happens after an undo, since
      // that keeps the number. A new number reaches MainTable only after the commit, so a run that
      // rolls back does not leave the import naming a manifest that was never stored.
      if (romaneio.IsNull()) {
        romaneio = Numero(ProximaSequencia("ORVAN_VEN.SQ_ROMANEIO"));
        TConsulta(kSqlInsereRomaneio)
            .Param("SEQUENCIAL_ROMANEIO", romaneio)
            .Param("CODIGO_EMPRESA", empresa)
            .ExecSQL();
      }

      // Both statements are built once and executed once per box; only the parameters that differ
      // between boxes are set again inside the loop.
      TConsulta insere(kSqlInsereConsistencia);
      TConsulta liga(kSqlLigaItem);
      // The order's invoice number serves three times: as NUMERO_DOCUMENTO, as NUMERO_NOTA_SAIDA
      // and as the number each item's own document is compared with.
      const Variant documento = Numero(DadosArquivoHeader.documento);
      const Variant serie = Numero(DadosArquivoHeader.serie);
      TQuery* i = Q_ItensImportados;
      // Fields and parameters looked up once: the loop runs once per box of the file.
      auto campo = [i](const char* nome) { return i->FieldByName(nome); };
      auto param = [&insere](const char* nome) { return &insere.ParamByName(nome); };
      TField *fProduto = campo("SEQUENCIAL_PRODUTO"), *fProducao = campo("DATA_PRODUCAO"),
             *fCaixa = campo("NUMERO_CAIXA"), *fLiquido = campo("PESO_LIQUIDO"), *fQuantidade = campo("QUANTIDADE"),
             *fTaraTotal = campo("TARA_TOTAL"), *fTaraInterna = campo("TARA_INTERNA"),
             *fTaraExterna = campo("TARA_EXTERNA"), *fValidade = campo("DATA_VALIDADE"),
             *fCnpj = campo("CNPJ_FORNECEDOR"), *fPallet = campo("ID_PALLET"), *fTaraPallet = campo("TARA_PALLET"),
             *fTaraRack = campo("TARA_RACK"), *fTaraStrech = campo("TARA_STRECH"),
             *fTaraCantoneira = campo("TARA_CANTONEIRA"), *fSif = campo("CODIGO_SIF"),
             *fItem = campo("ID_IMPORTACAO_PRODUTO_ITEM"), *fDocumento = campo("NUMERO_DOCUMENTO");
      TParam *pId = param("ID_CONSISTENCIA_ITEM_RECEPCAO"), *pCaixa = param("NUMERO_CAIXA"),
             *pProducao = param("DATA_PRODUCAO"), *pImpressa = param("DATA_IMPRESSA"),
             *pProduto = param("SEQUENCIAL_PRODUTO"), *pPeso = param("PESO"), *pQuantidade = param("QUANTIDADE"),
             *pTaraTotal = param("TARA_TOTAL"), *pEmbalagem = param("TARA_EMBALAGEM"),
             *pCaixaTara = param("TARA_CAIXA"), *pValidade = param("DATA_VALIDADE"), *pCnpj = param("cnpj_fornecedor"),
             *pSif = param("codigo_sif");
      // The values that are the same for every box.
      insere.Param("CODIGO_EMPRESA_ORIGEM", empresa)
          .Param("CODIGO_EMPRESA_DESTINO", empresa)
          .Param("SEQUENCIAL_ROMANEIO", romaneio)
          .Param("TIPO_MOVIMENTO", tipoMovimento)
          .Param("ESPECIE_MOVIMENTO", especieMovimento)
          .Param("ESTORNO", Variant(0))
          .Param("SEGUNDA_VIA", Variant(0))
          .Param("REPROCESSAMENTO", Variant(0))
          .Param("REIMPRESSAO", Variant(0))
          .Param("NUMERO_DOCUMENTO", documento)
          .Param("NUMERO_NOTA_SAIDA", documento)
          .Param("SERIE", serie);
      // Pairs an item field with the parameter of the same name. The value is passed on as a
      // Variant without conversion, so a null in the item stays null in the consistency row.
      struct Abate {
        TField* campo;
        TParam* param;
      };
      std::vector<Abate> abate;
      for (const char* nome : {"banda", "sequencia_abate", "data_abate", "id_especie", "sexo", "id_idade", "dia",
                               "id_registro_abate"})
        abate.push_back({campo(nome), param(nome)});
      // The loop addresses these parameters by position, 0 for id_pallet up to 8 for
      // tara_cantoneira_pallet. A name added or moved here must be matched by the indexes used
      // there.
      std::vector<TParam*> pallet;
      for (const char* nome : {"id_pallet", "sequencial_produto_pallet", "destino_pallet",
                               "desmontar_automatico_pallet", "tipo_pallet", "tara_pallet", "tara_rack_pallet",
                               "tara_strech_pallet", "tara_cantoneira_pallet"})
        pallet.push_back(param(nome));
      TParam *pLigaId = &liga.ParamByName("ID_CONSISTENCIA_ITEM_RECEPCAO"),
             *pLigaItem = &liga.ParamByName("ID_IMPORTACAO_PRODUTO_ITEM");
      // Keeps the controls bound to the items from following the cursor through every box. Each
      // call needs its EnableControls, which is why the catch below makes it too before throwing
      // again.
      i->DisableControls();
      try {
        i->First();
        while (!i->Eof()) {
          // The boxes are stamped with the order's invoice: a file of another invoice (the same
          // supplier's next one, say) is not this order's.
          if (!fDocumento->IsNull() && fDocumento->AsFloat() != 0 && fDocumento->AsFloat() != documento.AsFloat())
            throw Exception("ATENÇÃO! O arquivo traz caixas da nota fiscal " + fDocumento->AsString() +
                            " e a Ordem de Recebimento é da nota fiscal " + documento.AsString() +
                            ". Por favor verifique.");
          // The key is drawn before the insert because two statements need it: the insert of the
          // consistency row and the update that links the item to it.
          const Variant id = Numero(ProximaSequencia("ORVAN_VEN.SQ_CONSISTENCIA_ITEM_RECEPCAO"));
          const Variant produto = Variant(fProduto->AsFloat());
          const Variant producao = Variant::FromDateTime(fProducao->AsDateTime());
          pId->SetValue(id);
          pCaixa->SetValue(Variant(fCaixa->AsString()));
          pProducao->SetValue(producao);
          // The print date takes the production date as well; both parameters receive the same
          // value.
          pImpressa->SetValue(producao);
          pProduto->SetValue(produto);
          // PESO is the net weight. Of the tares, the inner one goes to TARA_EMBALAGEM and the
          // outer one to TARA_CAIXA.
          pPeso->SetValue(Variant(fLiquido->AsFloat()));
          pQuantidade->SetValue(Variant(fQuantidade->AsFloat()));
          pTaraTotal->SetValue(Variant(fTaraTotal->AsFloat()));
          pEmbalagem->SetValue(Variant(fTaraInterna->AsFloat()));
          pCaixaTara->SetValue(Variant(fTaraExterna->AsFloat()));
          pValidade->SetValue(Variant::FromDateTime(fValidade->AsDateTime()));
          for (const Abate& a : abate) a.param->SetValue(a.campo->Value());
          pCnpj->SetValue(Variant(fCnpj->AsString()));
          if (fPallet->AsFloat() > 0) {
            pallet[0]->SetValue(fPallet->Value());
            // The pallet's product is the product of the box at hand.
            pallet[1]->SetValue(produto);
            pallet[2]->SetValue(Variant("PRD"));
            pallet[3]->SetValue(Numero(desmontarPalletAutomatico(EmpresaAtual())));
            pallet[4]->SetValue(Variant("N"));
            pallet[5]->SetValue(fTaraPallet->Value());
            pallet[6]->SetValue(fTaraRack->Value());
            pallet[7]->SetValue(fTaraStrech->Value());
            pallet[8]->SetValue(fTaraCantoneira->Value());
          } else {
            // Parameters keep their values between executions. If a box on pallet 12 is followed
            // by one without a pallet, the second would be stored on pallet 12 too unless all nine
            // are cleared.
            for (TParam* p : pallet) p->Clear();
          }
          pSif->SetValue(Variant(fSif->AsString()));
          insere.ExecSQL();
          pLigaId->SetValue(id);
          pLigaItem->SetValue(fItem->Value());
          // Runs in the same transaction as the insert, so a rollback removes the consistency row
          // and the item's link to it together.
          liga.ExecSQL();
          i->Next();
        }
      } catch (...) {
        i->EnableControls();
        throw;
      }
      i->EnableControls();
      // Makes the new manifest, if any, the consistency rows and the item links permanent in one
      // step; a failure at any box before this point leaves none of them.
      db.Commit();

      if (!EmEdicao(MainTable)) MainTable->Edit();
      MainTable->FieldByName("STATUS")->SetAsString("I");
      MainTable->FieldByName("DATA_IMPORTACAO")->SetAsDateTime(DataHoraServidor());
      MainTable->FieldByName("USUARIO_PROCESSAMENTO")->SetAsString(UsuarioBanco());
      // The undo finds the consistency rows through this number, and a later run takes it up again
      // instead of creating another manifest.
      MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->SetValue(romaneio);
      Grava();
    } catch (...) {
      const std::string msg = Mensagem(std::current_exception());
      // The failure may have been StartTransaction itself, in which case there is nothing to roll
      // back.
      if (db.InTransaction()) db.Rollback();
      App().MessageBox(msg, "Erro", MB_OK | MB_ICONERROR);
      if (!EmEdicao(MainTable)) MainTable->Edit();
      MainTable->FieldByName("STATUS")->SetAsString("D");
      Grava();
    }
  } catch (...) {
    finaliza();
    throw;
  }
  finaliza();
}

// Checks for a reception first, then clears links and rows, then resets the import's own fields.
// Errors are shown here and not passed on, so the caller has to look at STATUS to know the result.
void TF_OrdemRecebimentoImportarProdutoDetalhe::desfazImportacao() {
  Q_Transacao->Open();
  TDatabase& db = *Q_Transacao->Database();
  try {
    db.StartTransaction();
    const Variant romaneio = MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->Value();
    TConsulta recepcao(kSqlRecepcaoDoRomaneio);
    recepcao.Param("NUMERO_ROMANEIO", romaneio).Open();
    // A single reception on this manifest is enough to refuse; the message quotes the first one
    // returned. An import without a manifest number finds none, because a comparison with NULL
    // matches no row.
    if (!recepcao.IsEmpty())
      throw Exception("Não será possivel desfazer a importação, pois o romaneio \"" +
                      romaneio.AsString() +
                      "\" já está sendo utilizado na recepção de produtos \"" +
                      recepcao.Fields(0)->AsString() + "\" - Data \"" +
                      recepcao.Fields(1)->AsString() + "\".\r\n Processo Cancelado!");
    // This inner try adds the "Falha ao desfazer" prefix to errors of the undo proper. The refusal
    // above is thrown outside it and keeps its own wording.
    try {
      TConsulta(kSqlDesfaz)
          .Param("ID_IMPORTACAO_PRODUTO", MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->Value())
          .Param("SEQUENCIAL_ROMANEIO", romaneio)
          .ExecSQL();
      if (!EmEdicao(MainTable)) MainTable->Edit();
      // "P" lets the import be processed again. SEQUENCIAL_ROMANEIO is deliberately not cleared
      // with the other fields, so the next run fills the same manifest.
      MainTable->FieldByName("STATUS")->SetAsString("P");
      MainTable->FieldByName("DATA_IMPORTACAO")->Clear();
      MainTable->FieldByName("USUARIO_PROCESSAMENTO")->Clear();
      Grava();
    } catch (...) {
      throw Exception("Falha ao desfazer importação dos produtos. Erro: " +
                      Mensagem(std::current_exception()));
    }
  } catch (...) {
    const std::string msg = Mensagem(std::current_exception());
    if (db.InTransaction()) db.Rollback();
    // The import stays processed: a failed save must not leave "P" pending on the row, or
    // the next Importar would write the items a second time.
    if (EmEdicao(MainTable)) MainTable->Cancel();
    // Cancel drops only an edit that is still open. A change already posted to the row but not yet
    // applied to the database needs RevertRecord to bring the old values back.
    if (MainTable->UpdateStatus() != usUnmodified) MainTable->RevertRecord();
    App().MessageBox(msg, "Erro", MB_OK | MB_ICONERROR);
  }
  // Reached after success and failure alike, since the catch above does not rethrow. As after
  // processing, the row is left in edit state.
  Q_Transacao->Close();
  if (!EmEdicao(MainTable)) MainTable->Edit();
}

// A company without a PARAMETROS row counts as 0. The processing loop calls this, and so runs the
// query, once for each box that has a pallet.
double TF_OrdemRecebimentoImportarProdutoDetalhe::desmontarPalletAutomatico(double empresa) {
  TConsulta q(
      "SELECT desmontar_pallet_ler_etq_exp\n"
      "  FROM ORVAN_PCP.PARAMETROS\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.Param("CODIGO_EMPRESA", Numero(empresa)).Open();
  return q.IsEmpty() ? 0 : q.Fields(0)->AsFloat();
}

// Mode "I" stamps the current database user and the server's time; any other mode empties both
// columns. It updates the table directly, so the import's row must already be stored for the key
// to match.
void TF_OrdemRecebimentoImportarProdutoDetalhe::atualizaDadosCriacao(const std::string& modo) {
  TConsulta q(
      "UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO\n"
      "   SET USUARIO_CRIACAO = :USUARIO_CRIACAO, DATA_CRIACAO = :DATA_CRIACAO\n"
      " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO");
  q.Param("ID_IMPORTACAO_PRODUTO", MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->Value());
  if (modo == "I") {
    q.Param("USUARIO_CRIACAO", Variant(UsuarioBanco()));
    q.ParamByName("DATA_CRIACAO").SetAsDateTime(DataHoraServidor());
  } else {
    // A null carries no type of its own, so the type is declared before each parameter is cleared.
    q.ParamByName("USUARIO_CRIACAO").SetDataType(ftString);
    q.ParamByName("USUARIO_CRIACAO").Clear();
    q.ParamByName("DATA_CRIACAO").SetDataType(ftDateTime);
    q.ParamByName("DATA_CRIACAO").Clear();
  }
  q.ExecSQL();
}

// A supplier with no layout, or one not found at all, counts as layout 0. With 7 configured, only
// idLayout 7 gives true; with none configured, idLayout 0 does.
bool TF_OrdemRecebimentoImportarProdutoDetalhe::layoutDoFornecedor(double idLayout,
                                                                    double fornecedor) {
  TConsulta q(
      "SELECT NVL(ID_LAYOUT_ARQUIVO_EXP_REC, 0)\n"
      "  FROM ORVAN_MAT.FORNECEDOR\n"
      " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");
  q.Param("CODIGO_FORNECEDOR", Numero(fornecedor)).Open();
  const double configurado = q.IsEmpty() ? 0 : q.Fields(0)->AsFloat();
  return configurado == idLayout;
}
