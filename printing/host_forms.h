// The host application's certificate forms, as the print routines see them: the components in
// the order the forms declare them, and the working fields shared by the print routines, the
// footer routines and AvaliaConsignatarioDestinoDiversos. Both the host program and the library
// include this header; the host creates, fills and frees the forms, the print routines only
// read and write their components and fields (through the address of the host's variable).
//
// A form owns its components. Its printers start with the settings of the form definition
// (RDprint1: 44 x 136 at 17 cpi, accents removed; RDprint2: 50 x 92 at 10 cpi, transliterated);
// editions that change a setting leave it changed. Not thread-safe: the UI thread uses it.
#pragma once
#include <cstdint>
#include <string>

#include "framework/num_edit.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"

class TF_CertificadoInspecao : public TForm {
 public:
  explicit TF_CertificadoInspecao(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_CertificadoInspecao)

  // Components, in declaration order.
  TQuery* Q_Empresa;      // CIDADE (city - state), NOME_EMPRESA; positioned on the company
  TRDprint* RDprint1;     // first printer; new-page event RDprint1NewPage
  TQuery* Q_Relatorio;    // the report query: one row per product line of the orders of key 0
  TDataSource* DS_Pedidos;
  TDBGrid* DBGrid2;       // orders of the load, multiple selection
  TQuery* Q_Pedidos;      // SEQUENCIAL_PEDIDO, OBSERVACAO_CERTIFICADO (cached updates)
  TQuery* Q_Verifica_Imprime_Dados;  // IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA
  TQuery* Q_SIF;          // SIF of the companies whose lots are in the orders of key 0
  TRDprint* RDprint2;     // second printer; no new-page event
  TcxRadioGroup* AdrockRadioGroup1;  // "Documentos"
  TEdit* edSerie;
  TEdit* edGrau2;
  TNumEdit* edVias;
  TEdit* edGrau1;
  TNumEdit* edCertificado;
  TEdit* edit_notas;
  TEdit* edit_consignatario;
  TEdit* edit_destino;
  TEdit* edit_endereco;
  TCheckBox* CheckBox1;   // "Imprime Data de Validade"
  TEdit* edtNLacre;
  TcxTimeEdit* AdrockDateTimeEdit3;  // "Hora Lacre" (time)
  TEdit* edtPontoEmbarque;
  TEdit* edtMarca;
  TEdit* edtEstabelecimentoOrigem;
  TEdit* edtRemetente;
  TEdit* edtEmbarcador;
  TCheckBox* CheckBox2;   // "Com Desdobramento de Transferência"
  TEdit* EdtSIF;
  TDBMemo* DBMemo1;       // Q_Pedidos.OBSERVACAO_CERTIFICADO
  TMemo* Memo1;           // "Observações Corpo"
  TEdit* edObsGeral;      // "Observação Geral"
  TEdit* edit_embarcador;
  TEdit* edit_remetente;
  TcxDateEdit* edit_data_emissao;  // "Data Emissão" (date; 0 or less: none)

  // Working fields, in declaration order.
  int32_t ColunaBase = 0;
  bool Diversos = false;
  bool DiversosAvaliado = false;
  std::string ConsignatarioAnterior;
  std::string ConsignatarioAtual;
  std::string DestinoAnterior;
  std::string DestinoAtual;
  double QuantidadeRodape = 0;
  double PesoRodape = 0;
  std::string UltimoConsignatario;
  std::string UltimoDestino;
  double TotalQuantidade = 0;
  double TotalPeso = 0;
  int32_t NumeroDocumento = 0;
  int32_t QuantidadeDocumentos = 0;
  bool LayoutGuiaAlternativo = false;

  // The host's page head on RDprint1; the reference host prints none.
  void RDprint1NewPage(TRDprint& sender, int pagina);
};

class TF_CertificadoInspecaoAvulsa : public TForm {
 public:
  explicit TF_CertificadoInspecaoAvulsa(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_CertificadoInspecaoAvulsa)

  TEdit* Edit2;   // "Consignatário:"
  TEdit* Edit3;   // "Meio de Transporte:"
  TEdit* Edit4;   // "Destino:"
  TEdit* Edit5;   // "Hora de Lacração do veículo:"
  TEdit* Edit6;   // "Nº dop Lacre:"
  TEdit* Edit7;   // "Quantidade de via(s):"
  TQuery* Q_Certificado_Avulsa;  // DESCRICAO, PESO, VOLUME, NATUREZA
  TRDprint* RDprint1;
  TEdit* Edit9;   // "Série"
  TEdit* Edit8;   // "Nota Fiscal Nº "
  TQuery* Q_Empresa;  // DESCRICAO_CIDADE
  TEdit* Edit10;  // "Graus" value
  TEdit* Edit11;  // "Graus" unit
  TEdit* Edit13;  // "Remetente:"
  TEdit* Edit14;  // "Estabelecimento de Origem:"
  TEdit* Edit15;  // "Embarcador:"
  TMemo* Memo1;   // "Observação"
  TcxRadioGroup* AdrockRadioGroup1;  // "Documentos" (not read by the routines)
  TEdit* Edit1;   // "Marca ou Letreiro:" (not read)
  TEdit* Edit12;  // "Ponto de Embarque:" (not read)
};
