-- Demo site of Tarvo Ziduriv: the tables the program reads (Config, paramrel,
-- dispositivos, vw_tabelas) and a small company (clients, products, sales).
--
-- One script for SQLite and PostgreSQL.  Columns are declared the Oracle way;
-- for PostgreSQL the loaders rewrite, on column declaration lines only (an
-- indented name followed by an upper-case type), NUMBER to
-- NUMERIC, VARCHAR2 to VARCHAR, CLOB to TEXT and DATE to TIMESTAMP(0).
-- A line ending in "-- SQLITE" runs only on SQLite, "-- PG" only on
-- PostgreSQL.  @PATH_COMUM@ is replaced by the site directory.
-- The helper tables count with INTEGER, whose division truncates on both.
-- Rows are generated from a table of numbers, so the data is the same on
-- every load and on both databases.

DROP VIEW IF EXISTS vw_tabelas;
DROP TABLE IF EXISTS dicionario;
DROP TABLE IF EXISTS itens_venda;
DROP TABLE IF EXISTS vendas;
DROP TABLE IF EXISTS produtos;
DROP TABLE IF EXISTS clientes;
DROP TABLE IF EXISTS cidades;
DROP TABLE IF EXISTS prenomes;
DROP TABLE IF EXISTS sobrenomes;
DROP TABLE IF EXISTS calendario;
DROP TABLE IF EXISTS numeros;
DROP TABLE IF EXISTS dispositivos;
DROP TABLE IF EXISTS paramrel;
DROP TABLE IF EXISTS Config;

CREATE TABLE Config (
    id NUMBER(6) NOT NULL PRIMARY KEY,
    Path_Comum VARCHAR2(250) NOT NULL
);
INSERT INTO Config (id, Path_Comum) VALUES (1, '@PATH_COMUM@');

CREATE TABLE paramrel (
    PARAM VARCHAR2(60) NOT NULL PRIMARY KEY,
    TEXTO VARCHAR2(60)
);
INSERT INTO paramrel (PARAM, TEXTO) VALUES ('DATAINI', 'Data inicial');
INSERT INTO paramrel (PARAM, TEXTO) VALUES ('DATAFIM', 'Data final');
INSERT INTO paramrel (PARAM, TEXTO) VALUES ('CLIENTE', 'Código do cliente');
INSERT INTO paramrel (PARAM, TEXTO) VALUES ('PRODUTO', 'Código do produto');
INSERT INTO paramrel (PARAM, TEXTO) VALUES ('UF', 'Unidade da federação');
INSERT INTO paramrel (PARAM, TEXTO) VALUES ('VENDEDOR', 'Nome do vendedor');

CREATE TABLE dispositivos (
    ID NUMBER(6) NOT NULL PRIMARY KEY,
    DESCRITIVO VARCHAR2(60) NOT NULL,
    ESTACAO NUMBER(6),
    IDEMPRESA NUMBER(6),
    DISPOSITIVO NUMBER(1) NOT NULL,
    PORTA VARCHAR2(100) NOT NULL
);
INSERT INTO dispositivos VALUES (1, 'Matricial do faturamento', NULL, NULL, 1, 'LPT1');
INSERT INTO dispositivos VALUES (2, 'Laser da administração', NULL, NULL, 2, '\\servidor\LPT2');
INSERT INTO dispositivos VALUES (3, 'Arquivo de impressão', NULL, 0, 3, 'LPT3:arquivo');
INSERT INTO dispositivos VALUES (4, 'Matricial da expedição', 0, 0, 1, 'LPT4');
INSERT INTO dispositivos VALUES (5, 'Matricial da filial', 2, 7, 1, 'LPT1');
INSERT INTO dispositivos VALUES (6, 'Impressora de rede', NULL, NULL, 2, '\\servidor\laser');

-- 1 .. 12000
CREATE TABLE numeros (
    N INTEGER NOT NULL PRIMARY KEY
);
WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 12000)
INSERT INTO numeros (N) SELECT n FROM s;

-- Day N - 1 counted from 2 January 2023, for two years.
CREATE TABLE calendario (
    N INTEGER NOT NULL PRIMARY KEY,
    DIA DATE NOT NULL
);
INSERT INTO calendario (N, DIA) SELECT N, date('2023-01-02', '+' || (N - 1) || ' days') FROM numeros WHERE N <= 730; -- SQLITE
INSERT INTO calendario (N, DIA) SELECT N, date '2023-01-02' + (N - 1) FROM numeros WHERE N <= 730; -- PG

CREATE TABLE prenomes (
    I INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR2(20) NOT NULL
);
INSERT INTO prenomes VALUES (0, 'Ana');
INSERT INTO prenomes VALUES (1, 'João');
INSERT INTO prenomes VALUES (2, 'Maria');
INSERT INTO prenomes VALUES (3, 'José');
INSERT INTO prenomes VALUES (4, 'Francisca');
INSERT INTO prenomes VALUES (5, 'Antônio');
INSERT INTO prenomes VALUES (6, 'Luíza');
INSERT INTO prenomes VALUES (7, 'Carlos');
INSERT INTO prenomes VALUES (8, 'Patrícia');
INSERT INTO prenomes VALUES (9, 'Paulo');
INSERT INTO prenomes VALUES (10, 'Juliana');
INSERT INTO prenomes VALUES (11, 'Marcos');
INSERT INTO prenomes VALUES (12, 'Fernanda');
INSERT INTO prenomes VALUES (13, 'Raimundo');
INSERT INTO prenomes VALUES (14, 'Conceição');
INSERT INTO prenomes VALUES (15, 'Sebastião');

CREATE TABLE sobrenomes (
    I INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR2(20) NOT NULL
);
INSERT INTO sobrenomes VALUES (0, 'Silva');
INSERT INTO sobrenomes VALUES (1, 'Santos');
INSERT INTO sobrenomes VALUES (2, 'Oliveira');
INSERT INTO sobrenomes VALUES (3, 'Souza');
INSERT INTO sobrenomes VALUES (4, 'Rodrigues');
INSERT INTO sobrenomes VALUES (5, 'Ferreira');
INSERT INTO sobrenomes VALUES (6, 'Alves');
INSERT INTO sobrenomes VALUES (7, 'Pereira');
INSERT INTO sobrenomes VALUES (8, 'Lima');
INSERT INTO sobrenomes VALUES (9, 'Gomes');
INSERT INTO sobrenomes VALUES (10, 'Araújo');
INSERT INTO sobrenomes VALUES (11, 'Ribeiro');
INSERT INTO sobrenomes VALUES (12, 'Carvalho');
INSERT INTO sobrenomes VALUES (13, 'Magalhães');

CREATE TABLE cidades (
    I INTEGER NOT NULL PRIMARY KEY,
    CIDADE VARCHAR2(40) NOT NULL,
    UF CHAR(2) NOT NULL,
    CEP VARCHAR2(9) NOT NULL
);
INSERT INTO cidades VALUES (0, 'São Paulo', 'SP', '01310-100');
INSERT INTO cidades VALUES (1, 'Campinas', 'SP', '13010-001');
INSERT INTO cidades VALUES (2, 'Rio de Janeiro', 'RJ', '20040-002');
INSERT INTO cidades VALUES (3, 'Belo Horizonte', 'MG', '30130-003');
INSERT INTO cidades VALUES (4, 'Curitiba', 'PR', '80010-000');
INSERT INTO cidades VALUES (5, 'Porto Alegre', 'RS', '90010-150');
INSERT INTO cidades VALUES (6, 'Salvador', 'BA', '40020-000');
INSERT INTO cidades VALUES (7, 'Recife', 'PE', '50010-000');
INSERT INTO cidades VALUES (8, 'Fortaleza', 'CE', '60025-000');
INSERT INTO cidades VALUES (9, 'Goiânia', 'GO', '74003-010');
INSERT INTO cidades VALUES (10, 'Florianópolis', 'SC', '88010-400');

CREATE TABLE clientes (
    CODIGO NUMBER(6) NOT NULL PRIMARY KEY,
    NOME VARCHAR2(60) NOT NULL,
    CPF VARCHAR2(14) NOT NULL,
    CIDADE VARCHAR2(40) NOT NULL,
    UF CHAR(2) NOT NULL,
    CEP VARCHAR2(9) NOT NULL,
    TELEFONE VARCHAR2(15),
    DATA_CADASTRO DATE NOT NULL,
    LIMITE_CREDITO NUMBER(12,2) NOT NULL,
    ATIVO CHAR(1) NOT NULL
);
INSERT INTO clientes
SELECT n.N,
       p.NOME || ' ' || s1.NOME || ' ' || s2.NOME,
       substr(cast(1000000000 + (n.N * 7919) % 1000000000 as varchar(12)), 2, 3) || '.' ||
       substr(cast(1000000000 + (n.N * 7919) % 1000000000 as varchar(12)), 5, 3) || '.' ||
       substr(cast(1000000000 + (n.N * 7919) % 1000000000 as varchar(12)), 8, 3) || '-' ||
       substr(cast(100 + (n.N * 31) % 100 as varchar(4)), 2, 2),
       c.CIDADE, c.UF, c.CEP,
       CASE WHEN n.N % 9 = 0 THEN NULL
            ELSE '(' || (11 + c.I * 6) || ') 9' || (1000 + (n.N * 37) % 9000) || '-' || (1000 + (n.N * 53) % 9000) END,
       d.DIA,
       ((n.N * 97) % 200) * 50.00,
       CASE WHEN n.N % 17 = 0 THEN 'N' ELSE 'S' END
  FROM numeros n
  JOIN prenomes p ON p.I = n.N % 16
  JOIN sobrenomes s1 ON s1.I = (n.N / 16) % 14
  JOIN sobrenomes s2 ON s2.I = (n.N * 7 + 3) % 14
  JOIN cidades c ON c.I = (n.N * 3) % 11
  JOIN calendario d ON d.N = 1 + (n.N * 11) % 365
 WHERE n.N <= 600;

CREATE TABLE produtos (
    CODIGO NUMBER(6) NOT NULL PRIMARY KEY,
    DESCRICAO VARCHAR2(60) NOT NULL,
    GRUPO VARCHAR2(30) NOT NULL,
    UNIDADE VARCHAR2(3) NOT NULL,
    PRECO NUMBER(12,2) NOT NULL,
    ESTOQUE NUMBER(9) NOT NULL
);
INSERT INTO produtos
SELECT n.N,
       CASE n.N % 8
            WHEN 0 THEN 'Arroz tipo 1 '
            WHEN 1 THEN 'Feijão carioca '
            WHEN 2 THEN 'Café torrado '
            WHEN 3 THEN 'Açúcar cristal '
            WHEN 4 THEN 'Óleo de soja '
            WHEN 5 THEN 'Farinha de mandioca '
            WHEN 6 THEN 'Macarrão espaguete '
            ELSE 'Leite em pó ' END || (((n.N % 5) + 1) * 500) || ' g - linha ' || (n.N / 8 + 1),
       CASE n.N % 4 WHEN 0 THEN 'Cereais' WHEN 1 THEN 'Grãos' WHEN 2 THEN 'Bebidas' ELSE 'Mercearia' END,
       CASE n.N % 3 WHEN 0 THEN 'UN' WHEN 1 THEN 'PCT' ELSE 'CX' END,
       round(3.49 + ((n.N * 37) % 4000) / 100.0, 2),
       (n.N * 113) % 2500
  FROM numeros n
 WHERE n.N <= 240;

CREATE TABLE vendas (
    NUMERO NUMBER(8) NOT NULL PRIMARY KEY,
    DATA_VENDA DATE NOT NULL,
    CLIENTE NUMBER(6) NOT NULL,
    VENDEDOR VARCHAR2(40) NOT NULL,
    VALOR_TOTAL NUMBER(12,2)
);
INSERT INTO vendas
SELECT n.N, d.DIA, 1 + (n.N * 7) % 600,
       CASE n.N % 5 WHEN 0 THEN 'Rafael Moura' WHEN 1 THEN 'Beatriz Lopes' WHEN 2 THEN 'Tiago Nunes'
            WHEN 3 THEN 'Camila Duarte' ELSE 'Otávio Bastos' END,
       NULL
  FROM numeros n
  JOIN calendario d ON d.N = 1 + (n.N * 29) % 730
 WHERE n.N <= 4000;

CREATE TABLE itens_venda (
    NUMERO NUMBER(8) NOT NULL,
    ITEM NUMBER(3) NOT NULL,
    PRODUTO NUMBER(6) NOT NULL,
    QUANTIDADE NUMBER(9,3) NOT NULL,
    PRECO_UNITARIO NUMBER(12,2) NOT NULL,
    VALOR NUMBER(12,2) NOT NULL,
    PRIMARY KEY (NUMERO, ITEM)
);
INSERT INTO itens_venda
SELECT v.NUMERO, i.N, p.CODIGO, 1 + (v.NUMERO * i.N) % 12, p.PRECO,
       round((1 + (v.NUMERO * i.N) % 12) * p.PRECO, 2)
  FROM vendas v
  JOIN numeros i ON i.N <= 4 AND i.N <= 1 + v.NUMERO % 4
  JOIN produtos p ON p.CODIGO = 1 + (v.NUMERO * 13 + i.N * 71) % 240;

UPDATE vendas SET VALOR_TOTAL = (SELECT round(sum(i.VALOR), 2) FROM itens_venda i WHERE i.NUMERO = vendas.NUMERO);

-- The business tables and their columns, as the SQL sheet lists them.
CREATE TABLE dicionario (
    TABELA VARCHAR2(30) NOT NULL,
    SEQ NUMBER(4) NOT NULL,
    COLUNA VARCHAR2(30) NOT NULL,
    TIPO VARCHAR2(30) NOT NULL
);
INSERT INTO dicionario VALUES ('CLIENTES', 1, 'CODIGO', 'NUMBER(6)');
INSERT INTO dicionario VALUES ('CLIENTES', 2, 'NOME', 'VARCHAR2(60)');
INSERT INTO dicionario VALUES ('CLIENTES', 3, 'CPF', 'VARCHAR2(14)');
INSERT INTO dicionario VALUES ('CLIENTES', 4, 'CIDADE', 'VARCHAR2(40)');
INSERT INTO dicionario VALUES ('CLIENTES', 5, 'UF', 'CHAR(2)');
INSERT INTO dicionario VALUES ('CLIENTES', 6, 'CEP', 'VARCHAR2(9)');
INSERT INTO dicionario VALUES ('CLIENTES', 7, 'TELEFONE', 'VARCHAR2(15)');
INSERT INTO dicionario VALUES ('CLIENTES', 8, 'DATA_CADASTRO', 'DATE');
INSERT INTO dicionario VALUES ('CLIENTES', 9, 'LIMITE_CREDITO', 'NUMBER(12,2)');
INSERT INTO dicionario VALUES ('CLIENTES', 10, 'ATIVO', 'CHAR(1)');
INSERT INTO dicionario VALUES ('PRODUTOS', 1, 'CODIGO', 'NUMBER(6)');
INSERT INTO dicionario VALUES ('PRODUTOS', 2, 'DESCRICAO', 'VARCHAR2(60)');
INSERT INTO dicionario VALUES ('PRODUTOS', 3, 'GRUPO', 'VARCHAR2(30)');
INSERT INTO dicionario VALUES ('PRODUTOS', 4, 'UNIDADE', 'VARCHAR2(3)');
INSERT INTO dicionario VALUES ('PRODUTOS', 5, 'PRECO', 'NUMBER(12,2)');
INSERT INTO dicionario VALUES ('PRODUTOS', 6, 'ESTOQUE', 'NUMBER(9)');
INSERT INTO dicionario VALUES ('VENDAS', 1, 'NUMERO', 'NUMBER(8)');
INSERT INTO dicionario VALUES ('VENDAS', 2, 'DATA_VENDA', 'DATE');
INSERT INTO dicionario VALUES ('VENDAS', 3, 'CLIENTE', 'NUMBER(6)');
INSERT INTO dicionario VALUES ('VENDAS', 4, 'VENDEDOR', 'VARCHAR2(40)');
INSERT INTO dicionario VALUES ('VENDAS', 5, 'VALOR_TOTAL', 'NUMBER(12,2)');
INSERT INTO dicionario VALUES ('ITENS_VENDA', 1, 'NUMERO', 'NUMBER(8)');
INSERT INTO dicionario VALUES ('ITENS_VENDA', 2, 'ITEM', 'NUMBER(3)');
INSERT INTO dicionario VALUES ('ITENS_VENDA', 3, 'PRODUTO', 'NUMBER(6)');
INSERT INTO dicionario VALUES ('ITENS_VENDA', 4, 'QUANTIDADE', 'NUMBER(9,3)');
INSERT INTO dicionario VALUES ('ITENS_VENDA', 5, 'PRECO_UNITARIO', 'NUMBER(12,2)');
INSERT INTO dicionario VALUES ('ITENS_VENDA', 6, 'VALOR', 'NUMBER(12,2)');

CREATE VIEW vw_tabelas AS
SELECT TABELA AS tabela, COLUNA || ' ' || TIPO AS lista, SEQ AS seq FROM dicionario;
