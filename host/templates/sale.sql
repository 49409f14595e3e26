-- The sale a certificate is printed for: a customer, the load (shipping manifest) that carries
-- it, the sales order, its invoice with the invoice's items, and the order's items with the
-- entry lots they shipped. Run it after plant.sql and receive.script:
--
--     refhost sql plant.db sale.sql
--     refhost print plant.db ex_impressao_certificado_sanitario_marvek --orders 600
--
-- --orders takes the orders' SEQUENCIAL_PEDIDO; the orders printed together belong to one load.

-- The customer: the certificate's consignee (RAZAO_SOCIAL) and destination (CIDADE - UF).
INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, CIDADE, UF)
VALUES (600, 'Mercado Cliente Ltda', '77888999000155', 'Porto Alegre', 'RS');

-- The load: vehicle plate and seal number are printed in the footer.
INSERT INTO ORVAN_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, PLACA_VEICULO, NUMERO_LACRE)
VALUES (600, 1, TRUNC(SYSDATE), TRUNC(SYSDATE), 'ABC1D23', '000123');

-- The sales order, on the load.
INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_PEDIDO,
                              SEQUENCIAL_ROMANEIO, OBSERVACAO_CERTIFICADO)
VALUES (600, 600, 1, 600, TRUNC(SYSDATE), 600, 'Manter entre 0 e 4 graus.');

-- Its invoice. Only invoices generated ('G') or issued ('I') are printed; the certificate's
-- lines are the invoice's items, one per product.
INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, CODIGO_CLIENTE,
                                  SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_EMISSAO, SITUACAO, MARCA)
VALUES (600, 1, 9001, '1', 600, 600, 600, TRUNC(SYSDATE), 'I', 'EXEMPLO');
INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO,
                                          QUANTIDADE, PESO)
VALUES (600, 600, 500, 8, 39.85);

-- The order's item and the lot it shipped; the entry lots of the boxes received in order 500
-- went into it. The certificates mark these lots with their document, when the lots'
-- establishment (CODIGO_SIF) is the company's SIF.
INSERT INTO ORVAN_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO)
VALUES (600, 600, 500, 8, 39.85);
INSERT INTO ORVAN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, PESO)
VALUES (600, 600, 8, 39.85);
UPDATE ORVAN_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 600
 WHERE ID_ITEM_RECEPCAO_PRODUTO IN (SELECT ID_ITEM_RECEPCAO_PRODUTO FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO
                                     WHERE ID_RECEPCAO_PRODUTO = 500);
