-- ORVAN: system tables of the host ERP (session hand-off, configuration, rights, logs).
-- ORVAN.CLAUSULA_IN is not here: the engine makes it private to each session.

-- ORVAN.ORVAN_SESSION (the rows the host writes before handing its session to the library)
-- is private to each session too: the host packages declare it when a session opens, so
-- opening a session writes nothing another workstation could wait for.

-- Settings of the database server this stand-in plays (one row; not a table of the host's schema):
-- DESLOCAMENTO_RELOGIO is how many days the server's clock runs ahead of the workstation's
-- (negative: behind); SYSDATE of every session opened on the database reads it.
CREATE TABLE ORVAN.CONFIG_SERVIDOR (
  DESLOCAMENTO_RELOGIO NUMBER DEFAULT 0 NOT NULL
);

-- System parameters: one row.
CREATE TABLE ORVAN.CONFIG_ORVAN (
  ID_CONFIG               NUMBER NOT NULL,
  CODIGO_PAIS_EMPRESA     NUMBER,
  TIPO_DOCUMENTO_RECEPCAO VARCHAR2(10),
  CALCULO_FATURAMENTO     VARCHAR2(20),
  NOME_SISTEMA            VARCHAR2(60),
  CONSTRAINT PK_CONFIG_ORVAN PRIMARY KEY (ID_CONFIG)
);

-- Rights of a database user (PKG_ORVAN.get_NO_*; 1 = denied). A missing row means allowed.
-- NOME_TELA null holds the user's rights for every screen; CODIGO_EMPRESA null for every company.
CREATE TABLE ORVAN.PERMISSAO_TELA (
  ID_PERMISSAO_TELA NUMBER NOT NULL,
  USUARIO           VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA    NUMBER,
  NOME_TELA         VARCHAR2(100),
  NO_INSERT         NUMBER(1) DEFAULT 0,
  NO_UPDATE         NUMBER(1) DEFAULT 0,
  NO_DELETE         NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_PERMISSAO_TELA PRIMARY KEY (ID_PERMISSAO_TELA)
);
CREATE INDEX ORVAN.IX_PERMISSAO_TELA_USUARIO ON ORVAN.PERMISSAO_TELA (USUARIO);
CREATE SEQUENCE ORVAN.SQ_PERMISSAO_TELA START WITH 1000 INCREMENT BY 1;

-- Companies a user may work for (ORVAN.PERMISSAO_EMPRESA). A user without rows may use all.
CREATE TABLE ORVAN.USUARIO_EMPRESA (
  USUARIO        VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA NUMBER NOT NULL,
  PERMITIDO      NUMBER(1) DEFAULT 1 NOT NULL,
  CONSTRAINT PK_USUARIO_EMPRESA PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- Server translation of error messages (orvan.pkg_erro.mensagem_erro): the first row whose
-- TRECHO occurs in the raw message gives the text shown to the user.
CREATE TABLE ORVAN.MENSAGEM_ERRO (
  ID_MENSAGEM_ERRO NUMBER NOT NULL,
  TRECHO           VARCHAR2(200) NOT NULL,
  MENSAGEM         VARCHAR2(1000) NOT NULL,
  CONSTRAINT PK_MENSAGEM_ERRO PRIMARY KEY (ID_MENSAGEM_ERRO)
);

-- Log of label readings (receiving close with ATIVA_CONTROLE_LOG_ETIQUETA = 1).
CREATE TABLE ORVAN.LOG_LEITURA_ETIQUETA (
  ID_LOG_LEITURA_ETIQUETA NUMBER NOT NULL,
  USUARIO                 VARCHAR2(30),
  DATA                    DATE,
  TERMINAL                VARCHAR2(100),
  CODBAR                  VARCHAR2(200),
  CHAVE                   VARCHAR2(100),
  PROCESSO                VARCHAR2(30),
  CONSTRAINT PK_LOG_LEITURA_ETIQUETA PRIMARY KEY (ID_LOG_LEITURA_ETIQUETA)
);
CREATE INDEX ORVAN.IX_LOG_LEITURA_ETIQUETA_CHAVE ON ORVAN.LOG_LEITURA_ETIQUETA (CHAVE, PROCESSO);
CREATE SEQUENCE ORVAN.SQ_LOG_LEITURA_ETIQUETA START WITH 1 INCREMENT BY 1;
