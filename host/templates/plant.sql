-- A plant of your own: the rows the receiving path needs, from the company to a receiving order
-- whose supplier's file is imported and closed. Run it on a database made by 'refhost init':
--
--     refhost init plant.db
--     refhost sql plant.db plant.sql
--
-- Change the values to your plant's; keep the keys consistent where a comment says so. Every
-- statement of this file is one row and commits by itself, parents before children: an id that
-- names no row fails at its statement, which is reported with its line and the missing row. Run
-- it once (a second run fails on the first key).

-- 1. The company. refhost opens every session on company 1 ("DEFAULT COMPANY"): give your
--    plant the code 1. SIF is its establishment number: the certificates print it, and lot
--    marking compares it with the entry lots' establishment (CODIGO_SIF).
INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, CIDADE, UF, SIF,
                               ESTABELECIMENTO_ORIGEM)
VALUES (1, 'Frigorifico Exemplo Ltda', 'Exemplo', '11222333000181', 'Campo Alegre', 'MT', 1234,
        'Frigorifico Exemplo - SIF 1234');

-- 2. Parameters. One system row; one row per company in each module's table. The billing
--    method METODO_C changes the Marvek footer and how the consignee is evaluated.
INSERT INTO ORVAN.CONFIG_ORVAN (ID_CONFIG, TIPO_DOCUMENTO_RECEPCAO, CALCULO_FATURAMENTO)
VALUES (1, 'NFE', 'METODO_A');
INSERT INTO ORVAN_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_DADOS_CERTIFICADO) VALUES (1, 0);
INSERT INTO ORVAN_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, RECEPCAO_FISICA) VALUES (1, 'O');
INSERT INTO ORVAN_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA) VALUES (1);
--    Processing a supplier's file into an order needs the stock movement type of imported
--    receptions (RECEPCAO_IMPORTACAO_PRODUTO); purchases use RECEPCAO_COMPRA_PRODUTOS.
INSERT INTO ORVAN_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, ESPECIE_RELACIONADA)
VALUES (15, 'Recepcao Importacao de Produtos', 'REC');
INSERT INTO ORVAN_PCP.PARAMETROS (CODIGO_EMPRESA, RECEPCAO_COMPRA_PRODUTOS, RECEPCAO_IMPORTACAO_PRODUTO)
VALUES (1, 15, 15);

-- 3. A warehouse of the company: a receiving order cannot be saved or import a file without one.
INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (1, 1, 'Camara de Resfriados');

-- 4. The supplier: an entity (type 1, supplier) and its supplier row. Use ONE number for the
--    entity's ID_ENTIDADE and CODIGO_ENTIDADE and the supplier's CODIGO_FORNECEDOR: the screens
--    look the supplier up by each of them.
INSERT INTO ORVAN_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, CIDADE, UF)
VALUES (500, 500, 'Fornecedor Exemplo S.A.', '44555666000170', 'Rio Verde', 'GO');
INSERT INTO ORVAN_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE)
VALUES (500, 500, 1);

-- 5. The supplier's file layout and its fields, in the order of the file's columns. FORMATO
--    decides the parser and the file extension the import accepts:
--      'E' Excel: semicolon-delimited, .CSV      'P' semicolon-delimited, .TXT
--      'T' comma-delimited, .TXT                 'F' fixed width, .TXT (the mask gives the width)
--      'J' JSON, .JSON
--    Field codes (CAMPO) are those of ORVAN_VEN.EXP_EXPEDICAO_CAMPOS; FORMATO of a field is its
--    mask: dates 'DD/MM/YYYY' (any Oracle date mask), numbers with '.' as in 'FM999990.000'.
INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, RECEPCAO, FORMATO)
VALUES (500, 'Fornecedor Exemplo - CSV', 1, 'E');
INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
VALUES (501, 500, 'NUMERO_CAIXA', 'XXXXXXXXXX', 1);
INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
VALUES (502, 500, 'CODIGO_PRODUTO', 'XXXXXXXXXX', 2);
INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
VALUES (503, 500, 'DATA_PRODUCAO', 'DD/MM/YYYY', 3);
INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
VALUES (504, 500, 'DATA_VALIDADE', 'DD/MM/YYYY', 4);
INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
VALUES (505, 500, 'PESO', 'FM999990.000', 5);
INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
VALUES (506, 500, 'QTDE_PC_CX', '999999', 6);
INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
VALUES (507, 500, 'NUMERO_DOCUMENTO', '999999999', 7);
INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
VALUES (508, 500, 'SERIE_DOCUMENTO', '999', 8);
INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
VALUES (509, 500, 'CODIGO_SIF', '99999', 9);

--    The supplier row with its reception mode (FORMA_RECEPCAO_PROD_MAT):
--      4  closed from the supplier's file: import the file, then "Encerrar Recepção"
--      0  by the supplier's box labels with the file's data: the import must be processed
--         (status I) before the order is released ("Liberar Recepção")
--      1  by the supplier's box labels with the bar code's data: needs a label layout
--         (ID_LAYOUT_ETIQUETA_TERCEIROS) holding the field NUMERO_CAIXA
--      null or any other value: none of these (orders received by scale or typed)
--    ID_LAYOUT_ARQUIVO_EXP_REC is the layout of its files.
INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_ENTIDADE, SIF, ORGAO_SANITARIO,
                                  FORMA_RECEPCAO_PROD_MAT, ID_LAYOUT_ARQUIVO_EXP_REC, CIDADE, UF)
VALUES (500, 'Fornecedor Exemplo S.A.', '44555666000170', 500, 4321, 'SIF', 4, 500, 'Rio Verde', 'GO');

-- 6. Products: a material, the product that sells it, and the supplier's own code for it (the
--    code its files carry in CODIGO_PRODUTO). DESCRICAO_CERTIFICADO is what certificates print;
--    ESPECIE_VOLUME the kind of package.
INSERT INTO ORVAN_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA)
VALUES (500, 'Picanha bovina resfriada', 'KG');
INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_CERTIFICADO,
                               CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, ESPECIE_VOLUME)
VALUES (500, '500', 'Picanha bovina resfriada', 'CARNE BOVINA RESFRIADA - PICANHA', 500, 'KG', 'CAIXAS');
INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR)
VALUES (500, 500, 'FX-PIC');

-- 7. The supplier's invoice (the entry note) the goods come with. With a category of physical
--    reception, its entry date must be the reception date of the order.
INSERT INTO ORVAN_MAT.CATEGORIA_NOTA_ENTRADA (CODIGO_CATEGORIA, DESCRICAO, POSSUI_RECEPCAO_FISICA)
VALUES (1, 'Compra de Produtos', 1);
INSERT INTO ORVAN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE,
                                    CODIGO_FORNECEDOR, CODIGO_CATEGORIA, DATA_EMISSAO, DATA_ENTRADA, SITUACAO)
VALUES (500, 1, 7001, '1', 'NFE', 500, 1, TRUNC(SYSDATE), TRUNC(SYSDATE), 'A');

-- 8. The receiving order: type 'C' (purchase), entry form 'L' (reader), the supplier's entity,
--    the warehouse, the invoice's number and series (the file's NUMERO_DOCUMENTO and
--    SERIE_DOCUMENTO must match them), the layout, and the invoice's NF-e access key (44 digits
--    with a valid check digit; the import is refused without it). The list shows the orders of
--    the last month: DATA_RECEPCAO today.
INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,
                                        TIPO_RECEPCAO, FORMA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO,
                                        NUMERO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, ID_LAYOUT_ARQUIVO_EXP_REC,
                                        ORIGEM, TIPO_RASTREABILIDADE, CHAVE_ACESSO_NFE)
VALUES (500, 1, 500, '1', TRUNC(SYSDATE), 'C', 'L', 'NFE', 1, 7001, 500, 500, 'M', 'P',
        '52261244555666000170550010000070011000070019');

-- 9. What the order expects and where it goes: a destination of received goods (TIPO_ESTOQUE
--    'C' a chamber, ATIVO 1) and the order's programmed item for the product, received by the
--    reader ('L', as the supplier's file is) into that destination. Closing the order from the
--    file gives each box its product's destination for the order's reception date (the item's
--    own DATA_RECEPCAO when set), and refuses the close when there is none.
INSERT INTO ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO,
                                                CODIGO_EMPRESA, TIPO_ESTOQUE, ATUALIZA_ESTOQUE, ATIVO)
VALUES (500, 10, 'Estoque Resfriados', 1, 'C', 1, 1);
INSERT INTO ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,
                                                CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA)
VALUES (500, 500, 500, 1, 500, 'L');
