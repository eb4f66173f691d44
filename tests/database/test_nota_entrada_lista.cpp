// The invoice list's statement against the demo invoices, with its parameters bound the
// way the data layer binds them (codes as numeric, dates as date, flags as untyped text),
// and the demo invoices' own consistency (totals, tax ids, access keys).
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <cctype>
#include <set>

#include "DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// The list of incoming invoices, as the invoice list window sends it.
const char* kListaNotas = R"sql(
SELECT /*PRG# 6773*/ V.*,
       COALESCE((SELECT COUNT(1) FROM ZORVA_NFE.NOTA_FISCAL_CCE CC
                  WHERE CC.ID_NOTA_FISCAL = V.ID_NOTA_FISCAL), 0) CCE,
       CASE WHEN COALESCE(NFE.EMITENTE, 1) = 0
            THEN SUBSTR(ZORVA_NFE.DESCRICAO_SITUACAO(NFE.SITUACAO, 'NF'), 1, 255)
            ELSE SUBSTR(ZORVA_NFE.DESCRICAO_SITUACAO(V.SITUACAO, 'NE'), 1, 255)
       END DESC_SITUACAO,
       CASE WHEN COALESCE(NFE.EMITENTE, 1) = 0
            THEN SUBSTR(ZORVA_NFE.DESCRICAO_FORMA_EMISSAO(COALESCE(NFE.FORMA_EMISSAO, 1)), 1, 255)
       END DESC_FORMA_EMISSAO,
       CONCAT(NFE.USUARIO_CRIACAO, ' ', TO_CHAR(NFE.DATA_CRIACAO, 'DD/MM/YYYY HH:MI')) CRIACAO
  FROM (SELECT N.*,
               CASE WHEN N.DATA_BAIXA_DIVERGENCIA IS NULL THEN
                      CASE N.SITUACAO WHEN 'A' THEN 'ABERTA' WHEN 'C' THEN 'CANCELADA'
                                      WHEN 'R' THEN 'DENEGADA' WHEN 'D' THEN 'DIVERGÊNCIAS'
                                      WHEN 'V' THEN 'ADVERTÊNCIAS' ELSE 'FECHADA' END
                    ELSE 'FECHADA'
               END DESCRICAO_SITUACAO,
               CLI.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
               CLI.CGC CGC_CLIENTE,
               CASE WHEN EXISTS (SELECT 1 FROM ZORVA_MAT.HISTORICO_ALTERACAO_NF_ENTRADA H
                                  WHERE H.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
                    THEN 1 ELSE 0 END HISTORICO,
               COALESCE(CID_PROP.UF,
                        CASE WHEN N.CGC_FORNECEDOR IS NULL THEN CLI.UF ELSE N.UF_FORNECEDOR END) UF_CLIENTE_FORNECEDOR,
               CASE WHEN N.CGC_FORNECEDOR IS NULL THEN N.CODIGO_CLIENTE ELSE N.CODIGO_FORNECEDOR END CODIGO_CLIENTE_FORNECEDOR,
               CASE WHEN N.CGC_FORNECEDOR IS NULL THEN CLI.RAZAO_SOCIAL ELSE N.RAZAO_SOCIAL_FORNECEDOR END NOME_CLIENTE_FORNECEDOR,
               (SELECT COUNT(1) FROM ZORVA_MAT.ENTRADA_TRANSFERENCIA T
                 WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) TRANSFERENCIA,
               CASE WHEN EXISTS (SELECT 1 FROM ZORVA_PEC.ITEM_ESPECIE_NOTA IE
                                  WHERE IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
                    THEN 1 ELSE 0 END AUTOMATICA,
               IND.DESCRICAO DESCRICAO_INDICE,
               FORN.ID_ENTIDADE,
               PR.DESCRICAO PROPRIEDADE_RURAL,
               TR.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,
               UF.NOME DESCRICAO_UF,
               CONCAT(N.USUARIO_BAIXA_AJUSTE, ' - ', TO_CHAR(N.DATA_BAIXA_AJUSTE, 'DD/MM/YYYY HH24:MI:SS')) AJUSTE,
               CAST(NULL AS TEXT) DESC_ORIGEM,
               0 ID_DEVOLUCAO_CLIENTE,
               COALESCE(CLI.BENEFICIO_PIS_COFINS, 0) BENEFICIO_PIS_COFINS,
               CLI.SUFRAMA,
               CLI.DATA_VALIDADE_SUFRAMA,
               CLI.ORGAO_PUBLICO,
               EMP.INCIDE_IPI,
               NF.SITUACAO SITUACAO_NFE,
               MT.CODIGO_MODALIDADE_TRANSPORTE,
               MT.DESCRICAO DESCRICAO_MODALIDADE_TRANSP,
               MT.UTILIZA_PLACA,
               CAT.IMPRIME_NOTA_DEVOLUCAO IMPRIME_NOTA,
               COALESCE(MD.CODIGO, MDC.CODIGO) CODIGO_MODELO_DOCUMENTO,
               MD.DESCRICAO DESCRICAO_MODELO_DOCUMENTO,
               CT.NUMERO_TIMBRADO,
               CT.DATA_VALIDADE,
               TL.DESCRICAO DESC_TIPO_LIGACAO,
               GT.DESCRICAO DESC_GRUPO_TENSAO,
               CID_ORIG.DESCRICAO CID_ORIG_DESC,
               CID_DEST.DESCRICAO CID_DEST_DESC,
               COALESCE(FORN.FORMA_CALCULO_DIFAL, 'U') FORMA_CALCULO_DIFAL,
               COALESCE(CAT.SOLICITAR_BOLETIM_OCORRENCIA, 0) SOLICITAR_BOLETIM_OCORRENCIA,
               COALESCE(FORN.LIMINAR_EXCLUIR_ICMS_BASE_PIS, 0) LIMINAR_EXCLUIR_ICMS_BASE_PIS,
               COALESCE(FORN.NATUREZA_ESTABELECIMENTO, 0) NATUREZA_ESTABELECIMENTO,
               COALESCE(EMP.DEDUZ_ICMS_PIS, 0) DEDUZ_ICMS_PIS,
               COALESCE(EMP.DEDUZ_ICMS_COFINS, 0) DEDUZ_ICMS_COFINS,
               COALESCE(EMP.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS,
               COALESCE(EMP.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS,
               COALESCE(EMP.EXIGE_BENEFICIO_FISCAL_ICMS, 0) EXIGE_BENEFICIO_FISCAL_ICMS,
               CASE WHEN CAT.DEVOLUCAO = 1 THEN
                      CASE WHEN COALESCE(ENT_CLI.SIMPLES_NACIONAL, 0) = 1 THEN 2
                           WHEN COALESCE(CLI.CONSUMIDOR_FINAL, 0) = 1 THEN 1
                           ELSE 0 END
                    ELSE CASE WHEN COALESCE(ENT_FORN.SIMPLES_NACIONAL, 0) = 1 THEN 2 ELSE 0 END
               END ENQUADRAMENTO
          FROM ZORVA_MAT.V_NOTA_ENTRADA N
          JOIN ZORVA_FIN.INDICE IND ON IND.CODIGO_INDICE = N.CODIGO_INDICE
          JOIN ZORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA
          JOIN ZORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = N.CODIGO_EMPRESA
          LEFT JOIN ZORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD
          LEFT JOIN ZORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD
          LEFT JOIN ZORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
          LEFT JOIN ZORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = N.CODIGO_CLIENTE
          LEFT JOIN ZORVA_MAT.FORNECEDOR FORN ON FORN.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
          LEFT JOIN ZORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
          LEFT JOIN ZORVA_FIN.CEP CEP_PROP ON CEP_PROP.CEP = PR.CEP
          LEFT JOIN ZORVA_FIN.CIDADE CID_PROP ON CID_PROP.ID_CIDADE = CEP_PROP.CODIGO_CIDADE
          LEFT JOIN ZORVA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA
          LEFT JOIN ZORVA_MAT.ESTADO UF ON UF.UF = N.UF
          LEFT JOIN ZORVA_MAT.MODALIDADE_TRANSPORTE MT ON MT.ID_MODALIDADE_TRANSPORTE = N.ID_MODALIDADE_TRANSPORTE
          LEFT JOIN ZORVA_FIS.CONTROLE_TIMBRADO CT ON CT.ID_CONTROLE_TIMBRADO = N.ID_CONTROLE_TIMBRADO
          LEFT JOIN ZORVA_FIS.V_TIPO_LIGACAO TL ON TL.CODIGO = N.CODIGO_TIPO_LIGACAO
          LEFT JOIN ZORVA_FIS.V_GRUPO_TENSAO GT ON GT.CODIGO = N.CODIGO_GRUPO_TENSAO
          LEFT JOIN ZORVA_FIN.CIDADE CID_ORIG ON CID_ORIG.ID_CIDADE = N.ORIGEM_FRETE
          LEFT JOIN ZORVA_FIN.CIDADE CID_DEST ON CID_DEST.ID_CIDADE = N.DESTINO_FRETE
          LEFT JOIN ZORVA_VEN.ENTIDADE ENT_CLI ON ENT_CLI.ID_ENTIDADE = CLI.ID_ENTIDADE
          LEFT JOIN ZORVA_VEN.ENTIDADE ENT_FORN ON ENT_FORN.ID_ENTIDADE = FORN.ID_ENTIDADE
         WHERE (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)
           AND N.DATA_LIVRO BETWEEN :DATA_INICIAL AND :DATA_FINAL
           AND N.CODIGO_EMPRESA IN (SELECT * FROM ZORVA.EMPRESAS_PERMITIDAS)
           AND N.ORIGEM IN ('M', 'D', 'R', 'F', 'E', 'A')
           AND NOT EXISTS (SELECT 1 FROM ZORVA_VEN.DEVOLUCAO_CLIENTE DEV
                            WHERE DEV.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
           AND N.SITUACAO IN ('F', 'D', 'C', 'R')
           /* este parametro é utilizado por prgs. que chamam este só para visualizar os detalhes - não retire-o */
           AND (N.SEQUENCIAL_NOTA_ENTRADA = :CHAVE OR :CHAVE = 0)
           AND (CAT.UTILIZA_PERMISSAO_USUARIO = 0
                OR (CAT.UTILIZA_PERMISSAO_USUARIO = 1
                    AND EXISTS (SELECT 1 FROM ZORVA_MAT.CATEGORIA_ENTRADA_USUARIO CU
                                 WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA
                                   AND CU.USUARIO = ZORVA.USUARIO())))
        UNION ALL
        SELECT N.*,
               CASE WHEN N.DATA_BAIXA_DIVERGENCIA IS NULL THEN
                      CASE N.SITUACAO WHEN 'A' THEN 'ABERTA' WHEN 'C' THEN 'CANCELADA'
                                      WHEN 'R' THEN 'DENEGADA' WHEN 'D' THEN 'DIVERGÊNCIAS'
                                      WHEN 'V' THEN 'ADVERTÊNCIAS' ELSE 'FECHADA' END
                    ELSE 'FECHADA'
               END DESCRICAO_SITUACAO,
               CLI.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
               CLI.CGC CGC_CLIENTE,
               CASE WHEN EXISTS (SELECT 1 FROM ZORVA_MAT.HISTORICO_ALTERACAO_NF_ENTRADA H
                                  WHERE H.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
                    THEN 1 ELSE 0 END HISTORICO,
               CASE WHEN N.CGC_FORNECEDOR IS NULL THEN CLI.UF ELSE N.UF_FORNECEDOR END UF_CLIENTE_FORNECEDOR,
               CASE WHEN N.CGC_FORNECEDOR IS NULL THEN N.CODIGO_CLIENTE ELSE N.CODIGO_FORNECEDOR END CODIGO_CLIENTE_FORNECEDOR,
               CASE WHEN N.CGC_FORNECEDOR IS NULL THEN CLI.RAZAO_SOCIAL ELSE N.RAZAO_SOCIAL_FORNECEDOR END NOME_CLIENTE_FORNECEDOR,
               (SELECT COUNT(1) FROM ZORVA_MAT.ENTRADA_TRANSFERENCIA T
                 WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) TRANSFERENCIA,
               CASE WHEN EXISTS (SELECT 1 FROM ZORVA_PEC.ITEM_ESPECIE_NOTA IE
                                  WHERE IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
                    THEN 1 ELSE 0 END AUTOMATICA,
               IND.DESCRICAO DESCRICAO_INDICE,
               FORN.ID_ENTIDADE,
               PR.DESCRICAO PROPRIEDADE_RURAL,
               TR.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,
               UF.NOME DESCRICAO_UF,
               CONCAT(N.USUARIO_BAIXA_AJUSTE, ' - ', TO_CHAR(N.DATA_BAIXA_AJUSTE, 'DD/MM/YYYY HH24:MI:SS')) AJUSTE,
               'DEVOLUCAO' DESC_ORIGEM,
               DEV.ID_DEVOLUCAO_CLIENTE,
               COALESCE(CLI.BENEFICIO_PIS_COFINS, 0) BENEFICIO_PIS_COFINS,
               CLI.SUFRAMA,
               CLI.DATA_VALIDADE_SUFRAMA,
               CLI.ORGAO_PUBLICO,
               EMP.INCIDE_IPI,
               NF.SITUACAO SITUACAO_NFE,
               MT.CODIGO_MODALIDADE_TRANSPORTE,
               MT.DESCRICAO DESCRICAO_MODALIDADE_TRANSP,
               MT.UTILIZA_PLACA,
               CAT.IMPRIME_NOTA_DEVOLUCAO IMPRIME_NOTA,
               COALESCE(MD.CODIGO, MDC.CODIGO) CODIGO_MODELO_DOCUMENTO,
               MD.DESCRICAO DESCRICAO_MODELO_DOCUMENTO,
               CT.NUMERO_TIMBRADO,
               CT.DATA_VALIDADE,
               TL.DESCRICAO DESC_TIPO_LIGACAO,
               GT.DESCRICAO DESC_GRUPO_TENSAO,
               CID_ORIG.DESCRICAO CID_ORIG_DESC,
               CID_DEST.DESCRICAO CID_DEST_DESC,
               COALESCE(FORN.FORMA_CALCULO_DIFAL, 'U') FORMA_CALCULO_DIFAL,
               COALESCE(CAT.SOLICITAR_BOLETIM_OCORRENCIA, 0) SOLICITAR_BOLETIM_OCORRENCIA,
               COALESCE(FORN.LIMINAR_EXCLUIR_ICMS_BASE_PIS, 0) LIMINAR_EXCLUIR_ICMS_BASE_PIS,
               COALESCE(FORN.NATUREZA_ESTABELECIMENTO, 0) NATUREZA_ESTABELECIMENTO,
               COALESCE(EMP.DEDUZ_ICMS_PIS, 0) DEDUZ_ICMS_PIS,
               COALESCE(EMP.DEDUZ_ICMS_COFINS, 0) DEDUZ_ICMS_COFINS,
               COALESCE(EMP.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS,
               COALESCE(EMP.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS,
               COALESCE(EMP.EXIGE_BENEFICIO_FISCAL_ICMS, 0) EXIGE_BENEFICIO_FISCAL_ICMS,
               CASE WHEN CAT.DEVOLUCAO = 1 THEN
                      CASE WHEN COALESCE(ENT_CLI.SIMPLES_NACIONAL, 0) = 1 THEN 2
                           WHEN COALESCE(CLI.CONSUMIDOR_FINAL, 0) = 1 THEN 1
                           ELSE 0 END
                    ELSE CASE WHEN COALESCE(ENT_FORN.SIMPLES_NACIONAL, 0) = 1 THEN 2 ELSE 0 END
               END ENQUADRAMENTO
          FROM ZORVA_MAT.V_NOTA_ENTRADA N
          JOIN ZORVA_FIN.INDICE IND ON IND.CODIGO_INDICE = N.CODIGO_INDICE
          JOIN ZORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA
          JOIN ZORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = N.CODIGO_EMPRESA
          JOIN ZORVA_VEN.DEVOLUCAO_CLIENTE DEV ON DEV.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA
          LEFT JOIN ZORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD
          LEFT JOIN ZORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD
          LEFT JOIN ZORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
          LEFT JOIN ZORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = N.CODIGO_CLIENTE
          LEFT JOIN ZORVA_MAT.FORNECEDOR FORN ON FORN.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
          LEFT JOIN ZORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
          LEFT JOIN ZORVA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA
          LEFT JOIN ZORVA_MAT.ESTADO UF ON UF.UF = N.UF
          LEFT JOIN ZORVA_MAT.MODALIDADE_TRANSPORTE MT ON MT.ID_MODALIDADE_TRANSPORTE = N.ID_MODALIDADE_TRANSPORTE
          LEFT JOIN ZORVA_FIS.CONTROLE_TIMBRADO CT ON CT.ID_CONTROLE_TIMBRADO = N.ID_CONTROLE_TIMBRADO
          LEFT JOIN ZORVA_FIS.V_TIPO_LIGACAO TL ON TL.CODIGO = N.CODIGO_TIPO_LIGACAO
          LEFT JOIN ZORVA_FIS.V_GRUPO_TENSAO GT ON GT.CODIGO = N.CODIGO_GRUPO_TENSAO
          LEFT JOIN ZORVA_FIN.CIDADE CID_ORIG ON CID_ORIG.ID_CIDADE = N.ORIGEM_FRETE
          LEFT JOIN ZORVA_FIN.CIDADE CID_DEST ON CID_DEST.ID_CIDADE = N.DESTINO_FRETE
          LEFT JOIN ZORVA_VEN.ENTIDADE ENT_CLI ON ENT_CLI.ID_ENTIDADE = CLI.ID_ENTIDADE
          LEFT JOIN ZORVA_VEN.ENTIDADE ENT_FORN ON ENT_FORN.ID_ENTIDADE = FORN.ID_ENTIDADE
         WHERE (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)
           AND N.DATA_LIVRO BETWEEN :DATA_INICIAL AND :DATA_FINAL
           AND N.CODIGO_EMPRESA IN (SELECT * FROM ZORVA.EMPRESAS_PERMITIDAS)
           AND N.ORIGEM IN ('M', 'D', 'R', 'F')
           /* este parametro é utilizado por prgs. que chamam este só para visualizar os detalhes - não retire-o */
           AND (N.SEQUENCIAL_NOTA_ENTRADA = :CHAVE OR :CHAVE = 0)
           AND (CAT.UTILIZA_PERMISSAO_USUARIO = 0
                OR (CAT.UTILIZA_PERMISSAO_USUARIO = 1
                    AND EXISTS (SELECT 1 FROM ZORVA_MAT.CATEGORIA_ENTRADA_USUARIO CU
                                 WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA
                                   AND CU.USUARIO = ZORVA.USUARIO())))) V
  LEFT JOIN ZORVA_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = V.ID_NOTA_FISCAL
 WHERE ((:CANCELADA = 'S' AND V.SITUACAO = 'C')
        OR (:DENEGADA = 'S' AND V.SITUACAO = 'R')
        OR (:FECHADA = 'S' AND (V.SITUACAO = 'F' OR V.DATA_BAIXA_DIVERGENCIA IS NOT NULL)))
   AND V.SITUACAO NOT IN ('A', 'D', 'V')
/* Clausula WHERE */
/* Clausula ORDER BY */
)sql";

// The companies of the list's company selector.
const char* kEmpresas =
    "SELECT /*PRG# 6773*/ CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL\n"
    "  FROM ZORVA_FIS.EMPRESA\n"
    " WHERE ZORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
    "UNION\n"
    "SELECT 0, '<Todas>' FROM DUAL\n"
    " ORDER BY 2";

// The list's update statement (the only one of its update object the list uses).
const char* kAtualizaNota = R"sql(UPDATE ZORVA_MAT.NOTA_ENTRADA SET
  CODIGO_EMPRESA = :CODIGO_EMPRESA,
  NOTA_ENTRADA = :NOTA_ENTRADA,
  SERIE = :SERIE,
  ESPECIE = :ESPECIE,
  DATA_EMISSAO = :DATA_EMISSAO,
  DATA_ENTRADA = :DATA_ENTRADA,
  USUARIO_BAIXA_DIVERGENCIA = :USUARIO_BAIXA_DIVERGENCIA,
  DATA_BAIXA_DIVERGENCIA = :DATA_BAIXA_DIVERGENCIA,
  JUSTIFICATIVA_BAIXA_DIVERGEN = :JUSTIFICATIVA_BAIXA_DIVERGEN,
  DESPESAS_ACESSORIAS = COALESCE(:DESPESAS_ACESSORIAS, 0),
  VALOR_TOTAL = COALESCE(:VALOR_TOTAL, 0),
  DESCONTOS = COALESCE(:DESCONTOS, 0),
  TOTAL_PRODUTOS = COALESCE(:TOTAL_PRODUTOS, 0),
  NOTA_SAIDA = :NOTA_SAIDA,
  ORIGEM = :ORIGEM,
  CONFERIDA = COALESCE(:CONFERIDA, 'N'),
  VALOR_IPI = COALESCE(:VALOR_IPI, 0),
  OBSERVACOES = :OBSERVACOES,
  FRETE = COALESCE(:FRETE, 0),
  SITUACAO = :SITUACAO,
  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,
  CODIGO_EMPENHO = :CODIGO_EMPENHO,
  SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA,
  DOCUMENTO = :DOCUMENTO,
  SUBSTITUICAO_ICMS = COALESCE(:SUBSTITUICAO_ICMS, 0),
  CODIGO_CLIENTE = NULLIF(:CODIGO_CLIENTE, 0),
  SEQUENCIAL_TRANSPORTADORA = CASE WHEN ORIGEM = 'D' THEN SEQUENCIAL_TRANSPORTADORA ELSE :SEQUENCIAL_TRANSPORTADORA END,
  CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR,
  VALOR_SERVICO = COALESCE(:VALOR_SERVICO, 0),
  NUMERO_COMPLEMENTO = :NUMERO_COMPLEMENTO,
  CODIGO_INDICE = :CODIGO_INDICE,
  ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,
  ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO,
  ESPECIE_VOLUMES = :ESPECIE_VOLUMES,
  PLACA_VEICULO = :PLACA_VEICULO,
  PESO_BRUTO = :PESO_BRUTO,
  PESO_LIQUIDO = :PESO_LIQUIDO,
  UF = :UF,
  DATA_BAIXA_AJUSTE = :DATA_BAIXA_AJUSTE,
  USUARIO_BAIXA_AJUSTE = :USUARIO_BAIXA_AJUSTE,
  TIPO_FRETE = :TIPO_FRETE,
  CHAVE_ACESSO_NFE = :CHAVE_ACESSO_NFE,
  UF_DESTINO = :UF_DESTINO,
  UF_PLACA = :UF_PLACA,
  ID_MODALIDADE_TRANSPORTE = :ID_MODALIDADE_TRANSPORTE,
  ID_MODELO_DOCUMENTO_EFD = :ID_MODELO_DOCUMENTO_EFD,
  OBSERVACAO_MANUAL_LIVRO = :OBSERVACAO_MANUAL_LIVRO,
  ID_CONTROLE_TIMBRADO = :ID_CONTROLE_TIMBRADO,
  FORMA_PAGAMENTO = :FORMA_PAGAMENTO,
  CODIGO_TIPO_LIGACAO = :CODIGO_TIPO_LIGACAO,
  CODIGO_GRUPO_TENSAO = :CODIGO_GRUPO_TENSAO,
  ORIGEM_FRETE = :ORIGEM_FRETE,
  DESTINO_FRETE = :DESTINO_FRETE
 WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA)sql";

struct Filtro {
  std::string empresa = "1";
  std::string inicio = "2026-01-01", fim = "2026-12-31";
  std::string chave = "0";
  std::string fechada = "S", cancelada = "S", denegada = "S";
};

// The statement with its named parameters numbered in order of first appearance;
// quoted texts and comments are left as they are (as the data layer does).
std::string numerada(const std::string& sql, std::vector<std::string>& nomes) {
  std::string out;
  for (std::size_t i = 0; i < sql.size();) {
    if (sql[i] == '\'') {
      const std::size_t fim = sql.find('\'', i + 1);
      out += sql.substr(i, fim + 1 - i);
      i = fim + 1;
    } else if (sql.compare(i, 2, "/*") == 0) {
      const std::size_t fim = sql.find("*/", i + 2);
      out += sql.substr(i, fim + 2 - i);
      i = fim + 2;
    } else if (sql[i] == ':' && i + 1 < sql.size() && std::isupper(static_cast<unsigned char>(sql[i + 1]))) {
      std::size_t fim = i + 1;
      while (fim < sql.size() && (std::isupper(static_cast<unsigned char>(sql[fim])) || sql[fim] == '_')) ++fim;
      const std::string nome = sql.substr(i + 1, fim - i - 1);
      auto pos = std::find(nomes.begin(), nomes.end(), nome);
      if (pos == nomes.end()) pos = nomes.insert(nomes.end(), nome);
      out += "$" + std::to_string(pos - nomes.begin() + 1);
      i = fim;
    } else {
      out += sql[i++];
    }
  }
  return out;
}

// Runs `outer`, in which "L" is the list's result for the filter, and gives its rows.
Rows consulta(PGconn* c, const Filtro& f, const std::string& outer = "SELECT * FROM L") {
  std::vector<std::string> nomes;
  const std::string lista = numerada(kListaNotas, nomes);
  const std::map<std::string, std::pair<Oid, std::string>> valores = {
      {"CODIGO_EMPRESA", {1700, f.empresa}}, {"DATA_INICIAL", {1082, f.inicio}},
      {"DATA_FINAL", {1082, f.fim}},          {"CHAVE", {1700, f.chave}},
      {"FECHADA", {0, f.fechada}},            {"CANCELADA", {0, f.cancelada}},
      {"DENEGADA", {0, f.denegada}}};
  std::vector<Oid> tipos;
  std::vector<const char*> args;
  for (const auto& n : nomes) {
    const auto& v = valores.at(n);
    tipos.push_back(v.first);
    args.push_back(v.second.c_str());
  }
  const std::string sql = "WITH L AS (" + lista + ") " + outer;
  PGresult* r = PQexecParams(c, sql.c_str(), int(args.size()), tipos.data(), args.data(), nullptr,
                             nullptr, 0);
  Rows rows;
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    ADD_FAILURE() << PQresultErrorMessage(r);
  } else {
    for (int i = 0; i < PQntuples(r); ++i) {
      std::vector<std::string> row;
      for (int j = 0; j < PQnfields(r); ++j)
        row.push_back(PQgetisnull(r, i, j) ? "<null>" : PQgetvalue(r, i, j));
      rows.push_back(std::move(row));
    }
  }
  PQclear(r);
  return rows;
}

std::string um(PGconn* c, const Filtro& f, const std::string& outer) {
  const Rows rows = consulta(c, f, outer);
  return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
}

// Modulo-11 check digit with weights 2..peso_max from the right, restarting at 2
// (peso_max 9: CNPJ and access keys; 0: CPF, never restarting).
char dv11(const std::string& digitos, int pesoMax) {
  int soma = 0, peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = (pesoMax && peso == pesoMax) ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? '0' : char('0' + 11 - resto);
}

bool cnpjCpfValido(const std::string& v) {
  const int peso = v.size() == 14 ? 9 : v.size() == 11 ? 0 : -1;
  if (peso < 0 || v.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string base = v.substr(0, v.size() - 2);
  const char d1 = dv11(base, peso);
  return v[v.size() - 2] == d1 && v.back() == dv11(base + d1, peso);
}

}  // namespace

// Rules that every row of a company's year must keep, and kinds of rows that must be
// there so that the rules are not kept by an empty list.
TEST(NotaEntradaLista, RowsOfOneCompanyAndYear) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn s = appSession(db, "joao");
  const Filtro f;
  const struct {
    const char* regra;
    const char* violacao;  // rows breaking the rule
  } regras[] = {
      {"only the chosen company and period",
       "codigo_empresa <> 1 OR data_livro NOT BETWEEN date '2026-01-01' AND date '2026-12-31'"},
      {"never open, with divergences or with warnings", "situacao IN ('A', 'D', 'V')"},
      // the two parts of the union are disjoint and join by keys only: UNION ALL lists
      // each invoice once, as UNION would
      {"each invoice once",
       "sequencial_nota_entrada IN (SELECT sequencial_nota_entrada FROM L GROUP BY 1 HAVING count(*) > 1)"},
      {"a closed divergence reads FECHADA",
       "data_baixa_divergencia IS NOT NULL AND descricao_situacao <> 'FECHADA'"},
      {"the party of a return is the customer",
       "desc_origem = 'DEVOLUCAO' AND (codigo_cliente_fornecedor IS DISTINCT FROM codigo_cliente"
       " OR nome_cliente_fornecedor IS DISTINCT FROM razao_social_cliente OR id_devolucao_cliente = 0)"},
      {"the party of a purchase is the supplier",
       "desc_origem IS NULL AND (codigo_cliente_fornecedor IS DISTINCT FROM codigo_fornecedor"
       " OR nome_cliente_fornecedor IS DISTINCT FROM razao_social_fornecedor OR id_devolucao_cliente <> 0)"},
      {"a third party's NF-e: the invoice's situation and no emission mode",
       "id_nota_fiscal IN (SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE emitente = 1)"
       " AND (desc_situacao <> zorva_nfe.descricao_situacao(situacao, 'NE') OR desc_forma_emissao IS NOT NULL)"},
      {"the company's own NF-e: its situation and emission mode",
       "id_nota_fiscal IN (SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE emitente = 0)"
       " AND (desc_situacao <> zorva_nfe.descricao_situacao(situacao_nfe, 'NF') OR desc_forma_emissao IS NULL)"},
      {"without NF-e: the invoice's situation, blank creation",
       "id_nota_fiscal IS NULL AND (desc_situacao NOT IN ('Fechada', 'Cancelada', 'Denegada')"
       " OR desc_forma_emissao IS NOT NULL OR criacao <> ' ')"},
      {"creation is user, day and 12-hour time",
       "id_nota_fiscal IS NOT NULL AND criacao !~ '^[A-Z]+ [0-3][0-9]/[01][0-9]/2026 (0[1-9]|1[0-2]):[0-5][0-9]$'"},
      {"correction letters counted",
       "cce <> (SELECT count(*) FROM zorva_nfe.nota_fiscal_cce c WHERE c.id_nota_fiscal = L.id_nota_fiscal)"},
      {"history flag",
       "historico <> (SELECT least(count(*), 1) FROM zorva_mat.historico_alteracao_nf_entrada h"
       " WHERE h.sequencial_nota_entrada = L.sequencial_nota_entrada)"},
      {"cattle invoices are automatic",
       "automatica <> CASE WHEN sequencial_categoria_entrada = 8 THEN 1 ELSE 0 END"},
      {"a property's state wins over the supplier's",
       "id_propriedade_rural IS NOT NULL AND uf_cliente_fornecedor <> (SELECT c.uf FROM zorva_pec.propriedade_rural p"
       " JOIN zorva_fin.cep e ON e.cep = p.cep JOIN zorva_fin.cidade c ON c.id_cidade = e.codigo_cidade"
       " WHERE p.id_propriedade_rural = L.id_propriedade_rural)"},
      {"model from the invoice", "codigo_modelo_documento IS NULL"},
      {"final consumers' returns are enquadramento 1",
       "desc_origem = 'DEVOLUCAO' AND codigo_cliente <= 30 AND enquadramento <> 1"},
  };
  for (const auto& r : regras) {
    SCOPED_TRACE(r.regra);
    EXPECT_EQ(um(s.get(), f, std::string("SELECT count(*) FROM L WHERE ") + r.violacao), "0");
  }
  const struct {
    const char* tipo;
    const char* condicao;
  } tipos[] = {
      {"closed", "situacao = 'F'"},
      {"cancelled", "situacao = 'C'"},
      {"denied", "situacao = 'R'"},
      {"divergences closed", "data_baixa_divergencia IS NOT NULL"},
      {"customer return", "desc_origem = 'DEVOLUCAO'"},
      {"cattle with a property in another state", "id_propriedade_rural IS NOT NULL AND uf_cliente_fornecedor <> uf_fornecedor"},
      {"without NF-e", "id_nota_fiscal IS NULL"},
      {"with correction letters", "cce > 0"},
      {"with history", "historico = 1"},
      {"transfer", "transferencia > 0"},
      {"own NF-e in contingency", "desc_forma_emissao NOT IN ('Normal')"},
      {"Simples Nacional supplier", "enquadramento = 2 AND desc_origem IS NULL"},
  };
  for (const auto& t : tipos) {
    SCOPED_TRACE(t.tipo);
    EXPECT_NE(um(s.get(), f, std::string("SELECT count(*) FROM L WHERE ") + t.condicao), "0");
  }
}

// The situation boxes, the company choice, the user's companies and categories, and the
// single-invoice key.
TEST(NotaEntradaLista, FiltersOfTheWindow) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn joao = appSession(db, "joao");
  Conn maria = appSession(db, "maria");
  const std::string situacoes = "SELECT coalesce(string_agg(DISTINCT situacao, ','), '-') FROM L";
  const struct {
    const char *fechada, *cancelada, *denegada, *esperado;
  } caixas[] = {{"S", "S", "S", "C,F,R"}, {"S", "N", "N", "F"}, {"N", "S", "N", "C"},
                {"N", "N", "S", "R"},     {"N", "N", "N", "-"}};
  for (const auto& c : caixas) {
    SCOPED_TRACE(std::string(c.fechada) + c.cancelada + c.denegada);
    Filtro f;
    f.fechada = c.fechada;
    f.cancelada = c.cancelada;
    f.denegada = c.denegada;
    EXPECT_EQ(um(joao.get(), f, situacoes), c.esperado);
  }

  const std::string empresas = "SELECT coalesce(string_agg(DISTINCT codigo_empresa::text, ','), '-') FROM L";
  const std::string categoria8 = "SELECT count(*) > 0 FROM L WHERE sequencial_categoria_entrada = 8";
  const struct {
    PGconn* sessao;
    const char *empresa, *empresas, *gado;
  } escolhas[] = {
      {joao.get(), "0", "1,12,2", "t"},  // "<Todas>": every permitted company
      {maria.get(), "0", "1,2", "f"},    // company 12 refused, cattle category not hers
      {maria.get(), "12", "-", "f"},
      {joao.get(), "12", "12", "t"},
      {maria.get(), "2", "2", "f"},
  };
  for (const auto& e : escolhas) {
    SCOPED_TRACE(std::string(PQuser(e.sessao)) + " empresa " + e.empresa);
    Filtro f;
    f.empresa = e.empresa;
    EXPECT_EQ(um(e.sessao, f, empresas), e.empresas);
    EXPECT_EQ(um(e.sessao, f, categoria8), e.gado);
  }

  // A period of one day, and one invoice by its key whatever the period.
  Filtro dia;
  dia.inicio = dia.fim = "2026-03-10";
  EXPECT_EQ(um(joao.get(), dia, "SELECT count(*) FROM L WHERE data_livro <> date '2026-03-10'"), "0");
  EXPECT_NE(um(joao.get(), dia, "SELECT count(*) FROM L"), "0");
  const std::string chave = value(
      joao.get(),
      "SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada WHERE codigo_empresa = 1 AND situacao = 'F'");
  Filtro uma;
  uma.chave = chave;
  EXPECT_EQ(um(joao.get(), uma, "SELECT count(*) || ':' || min(sequencial_nota_entrada) FROM L"), "1:" + chave);

  const struct {
    PGconn* sessao;
    const char *empresa, *permissao;
  } permissoes[] = {{maria.get(), "12", "0"}, {maria.get(), "1", "1"}, {joao.get(), "12", "1"},
                    {maria.get(), "99", "0"}};
  for (const auto& p : permissoes) {
    SCOPED_TRACE(std::string(PQuser(p.sessao)) + " " + p.empresa);
    EXPECT_EQ(call(p.sessao, "zorva.permissao_empresa", p.empresa), p.permissao);
  }
}

// Captions and colours of the situation boxes: the three the list shows are named and
// told apart by colour.
TEST(NotaEntradaLista, SituationBoxes) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn s = appSession(db, "maria");
  const Rows rows = query(s.get(),
                          "SELECT t.situacao, t.cor_label FROM unnest(ARRAY['C', 'R', 'F']) l,"
                          " zorva_nfe.descricao_situacao_telas(l) t");
  ASSERT_EQ(rows.size(), 3u);
  std::set<std::string> cores;
  for (const auto& r : rows) {
    EXPECT_GT(r[0].size(), 1u) << "caption " << r[0];
    EXPECT_EQ(r[1].rfind("cl", 0), 0u) << "colour " << r[1];
    cores.insert(r[1]);
  }
  EXPECT_EQ(rows[0][0], "Canceladas");
  EXPECT_EQ(rows[1][0], "Denegadas");
  EXPECT_EQ(rows[2][0], "Fechadas");
  EXPECT_EQ(cores.size(), 3u);
}

// The demo invoices: totals are the sums of their items, tax ids and access keys carry
// valid check digits, and each key tells the document it belongs to.
TEST(NotaEntradaDemo, TotalsTaxIdsAndAccessKeys) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  // stock items: valor_total = items (goods + IPI) + freight; every kind of item summed
  EXPECT_EQ(value(c, "SELECT count(*) FROM zorva_mat.nota_entrada n"
                     " JOIN (SELECT sequencial_nota_entrada s, sum(valor_total) t, sum(valor_mercadoria) m,"
                     "              sum(valor_ipi) i FROM zorva_mat.item_entrada GROUP BY 1) x"
                     "   ON x.s = n.sequencial_nota_entrada"
                     " WHERE n.valor_total <> x.t + n.frete OR n.total_produtos <> x.m OR n.valor_ipi <> x.i"),
            "0");
  EXPECT_EQ(value(c, "SELECT count(*) FROM zorva_mat.nota_entrada n"
                     " JOIN (SELECT sequencial_nota_entrada s, sum(valor_total) t FROM zorva_pec.item_especie_nota"
                     "        GROUP BY 1) x ON x.s = n.sequencial_nota_entrada WHERE n.valor_total <> x.t"),
            "0");
  EXPECT_EQ(value(c, "SELECT count(*) FROM zorva_mat.nota_entrada n"
                     " JOIN zorva_ven.devolucao_cliente d ON d.sequencial_nota_entrada = n.sequencial_nota_entrada"
                     " JOIN (SELECT dn.id_devolucao_cliente dv, sum(round(i.quantidade * i.valor_unitario, 2)) t"
                     "         FROM zorva_ven.devolucao_cliente_nota dn JOIN zorva_ven.devolucao_cliente_item i"
                     "           ON i.id_devolucao_cliente_nota = dn.id_devolucao_cliente_nota GROUP BY 1) x"
                     "   ON x.dv = d.id_devolucao_cliente WHERE n.valor_total <> x.t"),
            "0");
  // the NF-e items add up to the invoice's goods
  EXPECT_EQ(value(c, "SELECT count(*) FROM zorva_mat.nota_entrada n"
                     " JOIN (SELECT id_nota_fiscal f, sum(valor_total) t FROM zorva_nfe.item_nota GROUP BY 1) x"
                     "   ON x.f = n.id_nota_fiscal WHERE n.total_produtos <> x.t"),
            "0");
  // every invoice has items, and a tax line when it has taxed items
  EXPECT_EQ(value(c, "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE NOT EXISTS"
                     " (SELECT 1 FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada"
                     "  UNION ALL SELECT 1 FROM zorva_pec.item_especie_nota i WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada"
                     "  UNION ALL SELECT 1 FROM zorva_pec.item_descricao_nota i WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada"
                     "  UNION ALL SELECT 1 FROM zorva_ven.devolucao_cliente d WHERE d.sequencial_nota_entrada = n.sequencial_nota_entrada)"),
            "0");
  EXPECT_EQ(value(c, "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE NOT EXISTS"
                     " (SELECT 1 FROM zorva_mat.tributacao_entrada t WHERE t.sequencial_nota_entrada = n.sequencial_nota_entrada)"),
            "0");

  // tax ids of suppliers, customers, carriers and companies
  const Rows ids = query(c, "SELECT cgc FROM zorva_mat.fornecedor UNION ALL SELECT cgc FROM zorva_fin.cliente"
                            " UNION ALL SELECT cgc FROM zorva_ven.transportadora UNION ALL SELECT cgc FROM zorva_fis.empresa");
  EXPECT_GE(ids.size(), 120u);
  for (const auto& r : ids) EXPECT_TRUE(cnpjCpfValido(r[0])) << r[0];

  // access keys: cUF of the issuer's state, AAMM of the issue, the issuer's CNPJ, model 55,
  // series, number, emission mode, check digit; the invoice carries its NF-e's key
  const Rows chaves = query(c, "SELECT n.chave_acesso, es.codigo_orgao_sefaz::text, to_char(n.data_emissao, 'YYMM'),"
                               " n.cnpj_emitente, lpad(n.serie, 3, '0'), lpad(n.numero_documento::text, 9, '0'),"
                               " n.forma_emissao::text, coalesce(e.chave_acesso_nfe, '<none>')"
                               " FROM zorva_nfe.nota_fiscal n"
                               " JOIN zorva_mat.estado es ON es.codigo_orgao_sefaz::text = substr(n.chave_acesso, 1, 2)"
                               " LEFT JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal");
  EXPECT_EQ(chaves.size(), std::stoul(value(c, "SELECT count(*) FROM zorva_nfe.nota_fiscal")));
  EXPECT_GT(chaves.size(), 2000u);
  for (const auto& k : chaves) {
    const std::string& chave = k[0];
    ASSERT_EQ(chave.size(), 44u) << chave;
    EXPECT_EQ(chave.back(), dv11(chave.substr(0, 43), 9)) << chave;
    EXPECT_EQ(chave.substr(2, 4), k[2]) << chave;
    EXPECT_EQ(chave.substr(6, 14), k[3]) << chave;
    EXPECT_TRUE(cnpjCpfValido(chave.substr(6, 14))) << chave;
    EXPECT_EQ(chave.substr(20, 2), "55") << chave;
    EXPECT_EQ(chave.substr(22, 3), k[4]) << chave;
    EXPECT_EQ(chave.substr(25, 9), k[5]) << chave;
    EXPECT_EQ(chave.substr(34, 1), k[6]) << chave;
    EXPECT_EQ(k[7], chave);
  }
}

// The demo's books as a company keeps them: each supplier numbers a series once, state
// registrations have their state's length, names carry no codes, electricity comes
// from the company's state's utility, freight CT-e from carriers with their keys,
// transfers stay within one CNPJ root, every typed-in invoice's cost distribution adds
// up to its total, and the anchor day (the template's 2026-03-10) holds a day's work.
TEST(NotaEntradaDemo, BooksOfARealCompany) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  const char* kTamanhoIe =
      "(VALUES ('AC', 13), ('AL', 9), ('AM', 9), ('AP', 9), ('BA', 9), ('CE', 9), ('DF', 13), ('ES', 9),"
      " ('GO', 9), ('MA', 9), ('MG', 13), ('MS', 9), ('MT', 11), ('PA', 9), ('PB', 9), ('PE', 9), ('PI', 9),"
      " ('PR', 10), ('RJ', 8), ('RN', 9), ('RO', 14), ('RR', 9), ('RS', 10), ('SC', 9), ('SE', 9), ('SP', 12),"
      " ('TO', 9)) t (uf, tamanho)";
  const struct {
    const char* regra;
    std::string violacao;  // a query counting the rows that break the rule
  } regras[] = {
      {"a supplier's series and number once",
       "SELECT count(*) FROM (SELECT 1 FROM zorva_mat.nota_entrada WHERE codigo_fornecedor IS NOT NULL"
       " GROUP BY codigo_fornecedor, serie, nota_entrada HAVING count(*) > 1) x"},
      {"state registrations of their state's length",
       std::string("SELECT count(*) FROM (SELECT uf, inscricao_estadual ie FROM zorva_mat.fornecedor"
                   " UNION ALL SELECT uf, inscricao_estadual FROM zorva_fin.cliente WHERE inscricao_estadual IS NOT NULL"
                   " UNION ALL SELECT uf, inscricao_estadual FROM zorva_ven.transportadora"
                   " UNION ALL SELECT uf, inscricao_estadual FROM zorva_fis.empresa"
                   " UNION ALL SELECT ci.uf, p.inscricao_estadual FROM zorva_pec.propriedade_rural p"
                   "   JOIN zorva_fin.cep e ON e.cep = p.cep JOIN zorva_fin.cidade ci ON ci.id_cidade = e.codigo_cidade) r"
                   " LEFT JOIN ") + kTamanhoIe + " ON t.uf = r.uf"
                   " WHERE r.ie !~ '^[0-9]+$' OR t.tamanho IS DISTINCT FROM length(r.ie)"},
      {"names without codes",
       "SELECT count(*) FROM (SELECT razao_social n FROM zorva_mat.fornecedor UNION ALL SELECT nome_fantasia"
       " FROM zorva_mat.fornecedor UNION ALL SELECT razao_social FROM zorva_fin.cliente UNION ALL SELECT nome"
       " FROM zorva_ven.entidade UNION ALL SELECT descricao FROM zorva_pec.propriedade_rural) x"
       " WHERE n ~ '[0-9]' OR n IS NULL"},
      {"electricity from one utility of the company's state",
       "SELECT count(*) FROM (SELECT n.codigo_empresa FROM zorva_mat.nota_entrada n"
       " JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
       " JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
       " WHERE n.id_modelo_documento_efd = 3 GROUP BY n.codigo_empresa"
       " HAVING count(DISTINCT f.codigo_fornecedor) <> 1 OR bool_or(f.uf <> e.uf)"
       "     OR bool_or(f.razao_social !~ 'Energia')) x"},
      {"freight from a carrier, with the CT-e's key",
       "SELECT count(*) FROM zorva_mat.nota_entrada n"
       " JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
       " WHERE n.id_modelo_documento_efd = 10 AND (n.chave_acesso_nfe IS NULL"
       "   OR NOT EXISTS (SELECT 1 FROM zorva_ven.transportadora t WHERE t.cgc = f.cgc))"},
      {"transfers between establishments of one CNPJ root",
       "SELECT count(*) FROM zorva_mat.nota_entrada n"
       " JOIN zorva_mat.entrada_transferencia t ON t.sequencial_nota_entrada = n.sequencial_nota_entrada"
       " JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
       " JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
       " JOIN zorva_fis.empresa o ON o.codigo_empresa = t.codigo_empresa_origem"
       " WHERE o.cgc <> f.cgc OR left(f.cgc, 8) <> left(e.cgc, 8) OR o.codigo_empresa = e.codigo_empresa"},
      {"the cost system's date before every invoice",
       "SELECT count(*) FROM zorva.config_zorva WHERE data_sistema_custo_ne IS NULL"
       " OR data_sistema_custo_ne > (SELECT min(data_entrada) FROM zorva_mat.nota_entrada)"},
      {"a typed-in invoice's distribution adds up to its total",
       "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE n.origem = 'M' AND n.valor_total <>"
       " (SELECT coalesce(sum(c.valor), 0) FROM zorva_mat.nota_entrada_custo c"
       "   WHERE c.sequencial_nota_entrada = n.sequencial_nota_entrada)"},
      {"bulk goods at a few reais, tyres by the unit",
       "SELECT count(*) FROM zorva_mat.item_entrada i JOIN zorva_mat.material m USING (codigo_material)"
       " WHERE (m.codigo_unidade_medida IN ('KG', 'L') AND i.valor_unitario > 200)"
       "    OR (m.nome_material LIKE 'Pneu%' AND (i.quantidade > 50 OR i.valor_unitario < 500))"
       "    OR i.valor_mercadoria > 500000"},
      {"the book dates: the two months up to the anchor day",
       "SELECT count(*) FROM zorva_mat.nota_entrada"
       " WHERE data_livro NOT BETWEEN date '2026-03-10' - 60 AND date '2026-03-10' OR data_emissao > data_livro"},
      {"a day's worth of invoices of company 1 in the list of the anchor day",
       "SELECT CASE WHEN count(*) < 20 THEN 1 ELSE 0 END FROM zorva_mat.nota_entrada WHERE codigo_empresa = 1"
       " AND data_livro = date '2026-03-10' AND situacao IN ('F', 'C', 'R')"},
  };
  for (const auto& r : regras) {
    SCOPED_TRACE(r.regra);
    EXPECT_EQ(value(c, r.violacao), "0");
  }

  // the CT-e keys: the carrier's state, the issue's month, its CNPJ, model 57, series and
  // number, a valid check digit
  const Rows chaves = query(c, "SELECT n.chave_acesso_nfe, es.codigo_orgao_sefaz::text, to_char(n.data_emissao, 'YYMM'),"
                               " f.cgc, lpad(n.serie, 3, '0'), lpad(n.nota_entrada::text, 9, '0')"
                               " FROM zorva_mat.nota_entrada n"
                               " JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
                               " JOIN zorva_mat.estado es ON es.uf = f.uf WHERE n.id_modelo_documento_efd = 10");
  EXPECT_FALSE(chaves.empty());
  for (const auto& k : chaves) {
    const std::string& chave = k[0];
    ASSERT_EQ(chave.size(), 44u) << chave;
    EXPECT_EQ(chave.back(), dv11(chave.substr(0, 43), 9)) << chave;
    EXPECT_EQ(chave.substr(0, 2), k[1]) << chave;
    EXPECT_EQ(chave.substr(2, 4), k[2]) << chave;
    EXPECT_EQ(chave.substr(6, 14), k[3]) << chave;
    EXPECT_EQ(chave.substr(20, 2), "57") << chave;
    EXPECT_EQ(chave.substr(22, 3), k[4]) << chave;
    EXPECT_EQ(chave.substr(25, 9), k[5]) << chave;
  }
}

// The company selector: the permitted companies with their code, and "<Todas>".
TEST(NotaEntradaLista, CompanySelector) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const struct {
    const char *user, *esperado;
  } casos[] = {
      {"maria", "( 01) Agropecuária Serra Azul Ltda.|( 02) Frigorífico Rio Claro S.A.|<Todas>"},
      {"joao", "( 01) Agropecuária Serra Azul Ltda.|( 02) Frigorífico Rio Claro S.A."
               "|( 12) Comércio de Insumos Vale Verde Ltda.|<Todas>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.user);
    Conn s = appSession(db, c.user);
    std::string nomes;
    for (const auto& r : query(s.get(), kEmpresas)) nomes += (nomes.empty() ? "" : "|") + r[1];
    EXPECT_EQ(nomes, c.esperado);
  }
}

// The list's update writes the row's values back, with its exceptions: empty values
// written as 0, no conference as "N", customer 0 as none, and the carrier of an invoice
// issued by the company kept.
TEST(NotaEntradaLista, UpdateOfTheRow) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn s = appSession(db, "maria");  // a clerk with the update right
  std::map<std::string, std::string> tipos;  // column -> data type
  for (const auto& r : query(s.get(), "SELECT upper(column_name), data_type FROM information_schema.columns"
                                      " WHERE table_schema = 'zorva_mat' AND table_name = 'nota_entrada'"))
    tipos[r[0]] = r[1];
  // One invoice of a supplier with a carrier and one customer return.
  const std::string compra = value(s.get(), "SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada"
                                            " WHERE origem = 'M' AND sequencial_transportadora IS NOT NULL");
  const std::string devolucao = value(s.get(), "SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada"
                                               " WHERE origem = 'D'");
  auto grava = [&](const std::string& chave, const std::map<std::string, const char*>& mudancas) {
    const Rows atual = query(s.get(), "SELECT * FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " + chave);
    const Rows nomesColunas = query(s.get(), "SELECT upper(column_name) FROM information_schema.columns"
                                             " WHERE table_schema = 'zorva_mat' AND table_name = 'nota_entrada'"
                                             " ORDER BY ordinal_position");
    ASSERT_EQ(atual.size(), 1u);
    std::map<std::string, std::string> linha;
    std::set<std::string> nulos;
    for (std::size_t i = 0; i < nomesColunas.size(); ++i) {
      linha[nomesColunas[i][0]] = atual[0][i];
      if (atual[0][i] == "<null>") nulos.insert(nomesColunas[i][0]);
    }
    for (const auto& [coluna, valor] : mudancas) {
      if (valor) {
        linha[coluna] = valor;
        nulos.erase(coluna);
      } else {
        nulos.insert(coluna);
      }
    }
    std::vector<std::string> nomes;
    const std::string sql = numerada(kAtualizaNota, nomes);
    std::vector<Oid> oids;
    std::vector<const char*> args;
    for (const auto& n : nomes) {
      const std::string coluna = n.rfind("OLD_", 0) == 0 ? n.substr(4) : n;
      const std::string& tipo = tipos.at(coluna);
      oids.push_back(tipo == "numeric" ? 1700 : tipo == "date" ? 1082 : tipo.rfind("timestamp", 0) == 0 ? 1114 : 0);
      args.push_back(nulos.count(coluna) ? nullptr : linha.at(coluna).c_str());
    }
    PGresult* r = PQexecParams(s.get(), sql.c_str(), int(args.size()), oids.data(), args.data(), nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    EXPECT_STREQ(PQcmdTuples(r), "1");
    PQclear(r);
  };
  grava(compra, {{"VALOR_IPI", nullptr}, {"FRETE", nullptr}, {"CONFERIDA", nullptr}, {"CODIGO_CLIENTE", "0"},
                 {"SEQUENCIAL_TRANSPORTADORA", "2"}, {"OBSERVACOES", "Conferida no recebimento."},
                 {"DATA_EMISSAO", "2026-02-03"}});
  EXPECT_EQ(value(s.get(), "SELECT concat_ws('|', valor_ipi, frete, conferida, coalesce(codigo_cliente::text, 'null'),"
                           " sequencial_transportadora, observacoes, data_emissao)"
                           " FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " + compra),
            "0.00|0.00|N|null|2|Conferida no recebimento.|2026-02-03");
  grava(devolucao, {{"SEQUENCIAL_TRANSPORTADORA", "3"}, {"VALOR_TOTAL", nullptr}});
  EXPECT_EQ(value(s.get(), "SELECT concat_ws('|', coalesce(sequencial_transportadora::text, 'null'), valor_total,"
                           " codigo_cliente IS NOT NULL) FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " + devolucao),
            "null|0.00|t");
}
