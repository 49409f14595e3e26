-- The host's server packages and functions on PostgreSQL (the embedded engine registers the
-- same routines on each connection: hostdb/packages.cc). A routine ORVAN.PKG.NAME is the
-- function orvan.pkg__name. Session state lives in settings of the session (orvan.empresa) and
-- in its temporary tables, so two workstations never see each other's.
-- PostgreSQL text, run as it is (not through the dialect layer).

-- Working company (PKG_ORVAN.SET_EMPRESA). The host's default company is 1.
CREATE OR REPLACE FUNCTION orvan.pkg_orvan__get_empresa() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN s = 'NULL' THEN NULL ELSE COALESCE(s, '1')::numeric END
    FROM (SELECT NULLIF(pg_catalog.current_setting('orvan.empresa', true), '') AS s) x
$$;

CREATE OR REPLACE FUNCTION orvan.pkg_orvan__set_empresa(p_empresa numeric DEFAULT NULL) RETURNS void LANGUAGE sql AS $$
  SELECT pg_catalog.set_config('orvan.empresa', COALESCE(pg_catalog.trim_scale(p_empresa)::text, 'NULL'), false);
$$;

-- 1 when a rule of the user denies it for the working company (and the screen, when the caller
-- names one); 0 otherwise.
CREATE OR REPLACE FUNCTION orvan.denied(p_right text, p_tela text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE r numeric;
BEGIN
  EXECUTE pg_catalog.format(
    'SELECT MAX(COALESCE(%I, 0)) FROM orvan.permissao_tela
      WHERE pg_catalog.upper(usuario) = pg_catalog.upper($1)
        AND (codigo_empresa IS NULL OR codigo_empresa = $2)
        AND (nome_tela IS NULL OR pg_catalog.upper(nome_tela) = pg_catalog.upper($3))', p_right)
    INTO r USING oracle_compat.db_user(), orvan.pkg_orvan__get_empresa(), p_tela;
  RETURN CASE WHEN r = 1 THEN 1 ELSE 0 END;
END $$;
CREATE OR REPLACE FUNCTION orvan.pkg_orvan__get_no_insert(p_tela text DEFAULT NULL) RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT orvan.denied('no_insert', p_tela) $$;
CREATE OR REPLACE FUNCTION orvan.pkg_orvan__get_no_update(p_tela text DEFAULT NULL) RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT orvan.denied('no_update', p_tela) $$;
CREATE OR REPLACE FUNCTION orvan.pkg_orvan__get_no_delete(p_tela text DEFAULT NULL) RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT orvan.denied('no_delete', p_tela) $$;

-- The session already speaks the plant's NLS (Brazilian dates and decimals): nothing to change.
CREATE OR REPLACE FUNCTION orvan.set_nls_parameters() RETURNS void LANGUAGE sql AS $$ SELECT $$;

-- 1 when the user may work for the company: a user without rules may work for every
-- registered company.
CREATE OR REPLACE FUNCTION orvan.permissao_empresa(p_empresa numeric) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF p_empresa IS NULL THEN RETURN 0; END IF;
  IF NOT EXISTS (SELECT 1 FROM orvan.usuario_empresa WHERE pg_catalog.upper(usuario) = pg_catalog.upper(oracle_compat.db_user())) THEN
    RETURN CASE WHEN EXISTS (SELECT 1 FROM orvan_fis.empresa WHERE codigo_empresa = p_empresa) THEN 1 ELSE 0 END;
  END IF;
  RETURN CASE WHEN EXISTS (SELECT 1 FROM orvan.usuario_empresa
                            WHERE pg_catalog.upper(usuario) = pg_catalog.upper(oracle_compat.db_user())
                              AND codigo_empresa = p_empresa AND permitido = 1) THEN 1 ELSE 0 END;
END $$;

-- Server translation of an error message: the first registered fragment found in it, else the
-- text of an application error (after "ORA-2xxxx: "), else the message itself.
CREATE OR REPLACE FUNCTION orvan.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  r record;
  p integer;
  t text;
BEGIN
  IF p_mensagem IS NULL OR p_mensagem = '' THEN RETURN NULL; END IF;
  FOR r IN SELECT trecho, mensagem FROM orvan.mensagem_erro ORDER BY id_mensagem_erro LOOP
    IF r.trecho IS NOT NULL AND pg_catalog.strpos(p_mensagem, r.trecho) > 0 THEN RETURN r.mensagem; END IF;
  END LOOP;
  p := pg_catalog.strpos(p_mensagem, 'ORA-2');
  IF p > 0 AND pg_catalog.substr(p_mensagem, p + 9, 2) = ': ' THEN
    t := pg_catalog.split_part(pg_catalog.substr(p_mensagem, p + 11), E'\n', 1);
    IF t <> '' THEN RETURN t; END IF;
  END IF;
  RETURN p_mensagem;
END $$;

CREATE OR REPLACE FUNCTION orvan.so_numero(p_texto text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.regexp_replace(p_texto, '[^0-9]', '', 'g'), '') $$;
CREATE OR REPLACE FUNCTION orvan.so_caracter(p_texto text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.regexp_replace(p_texto, '[0-9]', '', 'g'), '') $$;

CREATE OR REPLACE FUNCTION orvan_ven.pkg_nota_saida__data_faturamento(p_empresa numeric) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT data_faturamento FROM orvan_ven.parametros WHERE codigo_empresa = p_empresa),
                  pg_catalog.date_trunc('day', oracle_compat.sysdate()))
$$;

CREATE OR REPLACE FUNCTION orvan_fro.descricao_equipamento(p_codigo numeric) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT descricao || CASE WHEN COALESCE(marca, modelo) IS NULL THEN ''
                          ELSE ' - ' || pg_catalog.concat_ws(' ', marca, modelo) END
    FROM orvan_fro.equipamento WHERE codigo_equipamento = p_codigo
$$;

-- Accounting inconsistencies collected by the session (empresa, especie, documento, chave,
-- descricao), written by GRAVA_INCONSISTENCIA.
CREATE OR REPLACE FUNCTION orvan_fis.pkg_inconsistencia_contabil__registra_inconsistencia(
    p_empresa numeric, p_especie text, p_documento text, p_chave text, p_descricao text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS inconsistencia_sessao (
    n serial, empresa numeric, especie text, documento text, chave text, descricao text);
  INSERT INTO pg_temp.inconsistencia_sessao (empresa, especie, documento, chave, descricao)
  VALUES (p_empresa, p_especie, p_documento, p_chave, p_descricao);
END $$;
CREATE OR REPLACE FUNCTION orvan_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS inconsistencia_sessao (
    n serial, empresa numeric, especie text, documento text, chave text, descricao text);
  DELETE FROM pg_temp.inconsistencia_sessao;
END $$;
CREATE OR REPLACE FUNCTION orvan_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS inconsistencia_sessao (
    n serial, empresa numeric, especie text, documento text, chave text, descricao text);
  INSERT INTO orvan_fis.inconsistencia_contabilizacao
    (id_inconsistencia, codigo_empresa, data, especie, documento, chave, descricao_erro, usuario)
  SELECT nextval('orvan_fis.sq_inconsistencia_contabiliz'), empresa, oracle_compat.sysdate(), especie, documento,
         chave, descricao, oracle_compat.db_user()
    FROM pg_temp.inconsistencia_sessao ORDER BY n;
  DELETE FROM pg_temp.inconsistencia_sessao;
END $$;

-- Reverses what a received box consumed: its entry lots leave the loading orders and go.
CREATE OR REPLACE FUNCTION orvan_pcp.pkg_lote_entrada__estorna_consumo_oordem_cargmto(p_id numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF p_id IS NULL THEN
    RAISE EXCEPTION 'ORA-20010: Item de recepção não informado.' USING ERRCODE = 'P0001';
  END IF;
  UPDATE orvan_pcp.lote_entrada SET id_item_pedido_lote = NULL WHERE id_item_recepcao_produto = p_id;
  DELETE FROM orvan_pcp.lote_entrada WHERE id_item_recepcao_produto = p_id;
END $$;

-- Copies a file layout and its fields under a new key; the new layout's key is returned.
CREATE OR REPLACE FUNCTION orvan_ven.pkg_layout_arquivo_exp_rec__copiarlayoutarquivo(
    p_origem numeric, p_descricao text, p_formato text) RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
  src record;
  novo numeric;
BEGIN
  SELECT expedicao, recepcao, ativo INTO src FROM orvan_ven.layout_arquivo_exp_rec
   WHERE id_layout_arquivo_exp_rec = p_origem;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-20020: Layout Origem % não existe!', COALESCE(oracle_compat.num_text(p_origem), '')
      USING ERRCODE = 'P0001';
  END IF;
  IF p_descricao IS NULL OR p_descricao = '' THEN
    RAISE EXCEPTION 'ORA-20021: Descrição do Layout Destino não informada!' USING ERRCODE = 'P0001';
  END IF;
  novo := nextval('orvan_ven.sq_layout_arquivo_exp_rec');
  INSERT INTO orvan_ven.layout_arquivo_exp_rec
    (id_layout_arquivo_exp_rec, descricao, expedicao, recepcao, formato, ativo, uso_interno)
  VALUES (novo, p_descricao, src.expedicao, src.recepcao, p_formato, src.ativo, 0);
  INSERT INTO orvan_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, campo, formato, ordem)
  SELECT nextval('orvan_ven.sq_layout_exp_rec_campos'), novo, campo, formato, ordem
    FROM (SELECT campo, formato, ordem FROM orvan_ven.layout_exp_rec_campos
           WHERE id_layout_arquivo_exp_rec = p_origem ORDER BY ordem, id_layout_exp_rec_campos) c;
  RETURN novo;
END $$;
