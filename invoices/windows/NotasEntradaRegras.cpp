/*
 * Builds the SQL text of the invoice list, of the update that writes one invoice back and of the
 * company list, and holds the small conversions the list needs: row state, colours, period,
 * document numbers and edit masks. Nothing here opens a query or keeps state beyond constant
 * tables, so the functions can be called in any order. The list statement is put together from two
 * shared helpers, one for columns and joins and one for conditions, because its two halves are
 * merged by position and must stay alike.
 */
#include "invoices/windows/NotasEntradaRegras.h"

#include "platform/widgets/DbControls.h"

#include <QHash>
#include <iterator>

namespace notas_entrada {

namespace {

// The columns that both parts of the list's select add to the invoice view; `uf`
// and `origem`/`devolucao` differ between the parts.
QStringList colunasParte(const QString& uf, const QString& descOrigem, const QString& idDevolucao) {
  // The text ends with the joins and no WHERE, so the caller can add joins before its conditions.
  // INDICE, CATEGORIA_NOTA_ENTRADA and EMPRESA are inner joins: an invoice without one of them
  // leaves the list, while a missing LEFT JOIN row only gives nulls. A null CGC_FORNECEDOR makes
  // the customer the counterpart. ENQUADRAMENTO reads the customer when the category has DEVOLUCAO
  // = 1, otherwise the supplier; a customer with SIMPLES_NACIONAL 1 gives 2 even if
  // CONSUMIDOR_FINAL is also 1.
  return {
      QStringLiteral("SELECT N.*,"),
      QStringLiteral("       CASE WHEN N.DATA_BAIXA_DIVERGENCIA IS NULL THEN"),
      QStringLiteral(
          "              CASE N.SITUACAO WHEN 'A' THEN 'ABERTA' WHEN 'C' THEN 'CANCELADA'"),
      QStringLiteral(
          "                              WHEN 'R' THEN 'DENEGADA' WHEN 'D' THEN 'DIVERGÊNCIAS'"),
      QStringLiteral(
          "                              WHEN 'V' THEN 'ADVERTÊNCIAS' ELSE 'FECHADA' END"),
      QStringLiteral("            ELSE 'FECHADA' END AS DESCRICAO_SITUACAO,"),
      QStringLiteral("       CL.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE, CL.CGC AS CGC_CLIENTE,"),
      QStringLiteral(
          "       CASE WHEN EXISTS (SELECT 1 FROM ZORVA_MAT.HISTORICO_ALTERACAO_NF_ENTRADA H"),
      QStringLiteral(
          "                          WHERE H.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"),
      QStringLiteral("            THEN 1 ELSE 0 END AS HISTORICO,"),
      uf + QStringLiteral(" AS UF_CLIENTE_FORNECEDOR,"),
      QStringLiteral("       CASE WHEN N.CGC_FORNECEDOR IS NULL THEN N.CODIGO_CLIENTE ELSE "
                     "N.CODIGO_FORNECEDOR END"),
      QStringLiteral("         AS CODIGO_CLIENTE_FORNECEDOR,"),
      QStringLiteral("       CASE WHEN N.CGC_FORNECEDOR IS NULL THEN CL.RAZAO_SOCIAL ELSE "
                     "N.RAZAO_SOCIAL_FORNECEDOR END"),
      QStringLiteral("         AS NOME_CLIENTE_FORNECEDOR,"),
      QStringLiteral("       (SELECT COUNT(1) FROM ZORVA_MAT.ENTRADA_TRANSFERENCIA ET"),
      QStringLiteral("         WHERE ET.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) AS "
                     "TRANSFERENCIA,"),
      QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM ZORVA_PEC.ITEM_ESPECIE_NOTA IE"),
      QStringLiteral("                          WHERE IE.SEQUENCIAL_NOTA_ENTRADA = "
                     "N.SEQUENCIAL_NOTA_ENTRADA)"),
      QStringLiteral("            THEN 1 ELSE 0 END AS AUTOMATICA,"),
      QStringLiteral("       I.DESCRICAO AS DESCRICAO_INDICE,"),
      QStringLiteral("       F.ID_ENTIDADE,"),
      QStringLiteral("       PR.DESCRICAO AS PROPRIEDADE_RURAL,"),
      QStringLiteral("       T.RAZAO_SOCIAL AS RAZAO_SOCIAL_TRANSPORTADORA,"),
      QStringLiteral("       UF.NOME AS DESCRICAO_UF,"),
      QStringLiteral("       concat(N.USUARIO_BAIXA_AJUSTE, ' - ', to_char(N.DATA_BAIXA_AJUSTE, "
                     "'DD/MM/YYYY')) AS AJUSTE,"),
      descOrigem + QStringLiteral(" AS DESC_ORIGEM,"),
      idDevolucao + QStringLiteral(" AS ID_DEVOLUCAO_CLIENTE,"),
      QStringLiteral("       COALESCE(CL.BENEFICIO_PIS_COFINS, 0) AS BENEFICIO_PIS_COFINS,"),
      QStringLiteral("       CL.SUFRAMA, CL.DATA_VALIDADE_SUFRAMA, CL.ORGAO_PUBLICO,"),
      QStringLiteral("       E.INCIDE_IPI,"),
      QStringLiteral("       NF.SITUACAO AS SITUACAO_NFE,"),
      QStringLiteral(
          "       MT.CODIGO_MODALIDADE_TRANSPORTE, MT.DESCRICAO AS DESCRICAO_MODALIDADE_TRANSP,"),
      QStringLiteral("       MT.UTILIZA_PLACA,"),
      QStringLiteral("       C.IMPRIME_NOTA_DEVOLUCAO AS IMPRIME_NOTA,"),
      QStringLiteral("       COALESCE(MD.CODIGO, MDC.CODIGO) AS CODIGO_MODELO_DOCUMENTO,"),
      QStringLiteral("       MD.DESCRICAO AS DESCRICAO_MODELO_DOCUMENTO,"),
      QStringLiteral("       CT.NUMERO_TIMBRADO, CT.DATA_VALIDADE,"),
      QStringLiteral(
          "       TL.DESCRICAO AS DESC_TIPO_LIGACAO, GT.DESCRICAO AS DESC_GRUPO_TENSAO,"),
      QStringLiteral("       CO.DESCRICAO AS CID_ORIG_DESC, CD.DESCRICAO AS CID_DEST_DESC,"),
      QStringLiteral("       COALESCE(F.FORMA_CALCULO_DIFAL, 'U') AS FORMA_CALCULO_DIFAL,"),
      QStringLiteral(
          "       COALESCE(C.SOLICITAR_BOLETIM_OCORRENCIA, 0) AS SOLICITAR_BOLETIM_OCORRENCIA,"),
      QStringLiteral(
          "       COALESCE(F.LIMINAR_EXCLUIR_ICMS_BASE_PIS, 0) AS LIMINAR_EXCLUIR_ICMS_BASE_PIS,"),
      QStringLiteral("       COALESCE(F.NATUREZA_ESTABELECIMENTO, 0) AS NATUREZA_ESTABELECIMENTO,"),
      QStringLiteral("       COALESCE(E.DEDUZ_ICMS_PIS, 0) AS DEDUZ_ICMS_PIS,"),
      QStringLiteral("       COALESCE(E.DEDUZ_ICMS_COFINS, 0) AS DEDUZ_ICMS_COFINS,"),
      QStringLiteral("       COALESCE(E.DEDUZ_FECP_BASE_PIS, 0) AS DEDUZ_FECP_BASE_PIS,"),
      QStringLiteral("       COALESCE(E.DEDUZ_FECP_BASE_COFINS, 0) AS DEDUZ_FECP_BASE_COFINS,"),
      QStringLiteral(
          "       COALESCE(E.EXIGE_BENEFICIO_FISCAL_ICMS, 0) AS EXIGE_BENEFICIO_FISCAL_ICMS,"),
      QStringLiteral("       CASE WHEN C.DEVOLUCAO = 1 THEN"),
      QStringLiteral("              CASE WHEN COALESCE(ENC.SIMPLES_NACIONAL, 0) = 1 THEN 2"),
      QStringLiteral(
          "                   WHEN COALESCE(CL.CONSUMIDOR_FINAL, 0) = 1 THEN 1 ELSE 0 END"),
      QStringLiteral(
          "            ELSE CASE WHEN COALESCE(ENF.SIMPLES_NACIONAL, 0) = 1 THEN 2 ELSE 0 END"),
      QStringLiteral("       END AS ENQUADRAMENTO"),
      QStringLiteral("  FROM ZORVA_MAT.V_NOTA_ENTRADA N"),
      QStringLiteral("  JOIN ZORVA_FIN.INDICE I ON I.CODIGO_INDICE = N.CODIGO_INDICE"),
      QStringLiteral("  JOIN ZORVA_MAT.CATEGORIA_NOTA_ENTRADA C"),
      QStringLiteral("    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"),
      QStringLiteral("  JOIN ZORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD "
                     "= N.ID_MODELO_DOCUMENTO_EFD"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON "
                     "MDC.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"),
      QStringLiteral("  LEFT JOIN ZORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"),
      QStringLiteral("  LEFT JOIN ZORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = "
                     "N.ID_PROPRIEDADE_RURAL"),
      QStringLiteral("  LEFT JOIN ZORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = "
                     "N.SEQUENCIAL_TRANSPORTADORA"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.ESTADO UF ON UF.UF = N.UF"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.MODALIDADE_TRANSPORTE MT ON "
                     "MT.ID_MODALIDADE_TRANSPORTE = N.ID_MODALIDADE_TRANSPORTE"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.CONTROLE_TIMBRADO CT ON CT.ID_CONTROLE_TIMBRADO = "
                     "N.ID_CONTROLE_TIMBRADO"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_FIS.V_TIPO_LIGACAO TL ON TL.CODIGO = N.CODIGO_TIPO_LIGACAO"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_FIS.V_GRUPO_TENSAO GT ON GT.CODIGO = N.CODIGO_GRUPO_TENSAO"),
      QStringLiteral("  LEFT JOIN ZORVA_FIN.CIDADE CO ON CO.ID_CIDADE = N.ORIGEM_FRETE"),
      QStringLiteral("  LEFT JOIN ZORVA_FIN.CIDADE CD ON CD.ID_CIDADE = N.DESTINO_FRETE"),
      QStringLiteral("  LEFT JOIN ZORVA_VEN.ENTIDADE ENC ON ENC.ID_ENTIDADE = CL.ID_ENTIDADE"),
      QStringLiteral("  LEFT JOIN ZORVA_VEN.ENTIDADE ENF ON ENF.ID_ENTIDADE = F.ID_ENTIDADE"),
  };
}

// Conditions both parts share: company (0 = every one), book-date period,
// permitted companies, the single-invoice key and the category permission.
QStringList condicoesComuns() {
  // The text opens with AND, so it must follow a WHERE that already has a condition, and it relies
  // on the aliases N and C of colunasParte. All conditions hold together: a caller that asks for
  // one invoice through :CHAVE must still pass a period that contains its DATA_LIVRO. A category
  // with UTILIZA_PERMISSAO_USUARIO 0 needs no permission row, 1 needs one for the current user,
  // and null or another value matches neither branch.
  return {
      QStringLiteral("   AND (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)"),
      QStringLiteral("   AND N.DATA_LIVRO BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
      QStringLiteral("   AND N.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM "
                     "ZORVA.EMPRESAS_PERMITIDAS EP)"),
      QStringLiteral("   /* este parametro é utilizado por prgs. que chamam este só para "
                     "visualizar os detalhes - não retire-o */"),
      QStringLiteral("   AND (N.SEQUENCIAL_NOTA_ENTRADA = :CHAVE OR :CHAVE = 0)"),
      QStringLiteral("   AND (C.UTILIZA_PERMISSAO_USUARIO = 0"),
      QStringLiteral("        OR (C.UTILIZA_PERMISSAO_USUARIO = 1"),
      QStringLiteral(
          "            AND EXISTS (SELECT 1 FROM ZORVA_MAT.CATEGORIA_ENTRADA_USUARIO CU"),
      QStringLiteral("                         WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = "
                     "N.SEQUENCIAL_CATEGORIA_ENTRADA"),
      QStringLiteral("                           AND CU.USUARIO = zorva.usuario())))"),
  };
}

// Correlated on the alias N, so it works only where the invoice view has that name. One part uses
// it negated and the other as it is; no invoice can satisfy both, so UNION ALL needs no removal of
// duplicates between them.
const QString kExisteDevolucao = QStringLiteral(
    "EXISTS (SELECT 1 FROM ZORVA_VEN.DEVOLUCAO_CLIENTE DC"
    " WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)");

}  // namespace

// An outer select adds the NF-e texts to a derived table V, the union of the two parts. A new
// invoice column belongs in colunasParte, where it reaches both parts at the same position; if its
// expression differs between them, it has to become a parameter there, with one type on both
// sides.
QStringList SqlNotaEntrada() {
  QStringList s;
  // EMITENTE is null when the LEFT JOIN finds no NF-e row, and COALESCE to 1 then sends the
  // invoice to the ELSE branch. So EMITENTE 0 shows the status and emission form of the NF-e, a
  // null form counting as 1; otherwise the status text comes from the invoice's own SITUACAO and
  // the emission form stays null.
  s << QStringLiteral("SELECT /*PRG# 6773*/ V.*,")
    << QStringLiteral("       (SELECT COUNT(1) FROM ZORVA_NFE.NOTA_FISCAL_CCE CC")
    << QStringLiteral("         WHERE CC.ID_NOTA_FISCAL = V.ID_NOTA_FISCAL) AS CCE,")
    << QStringLiteral("       substr(CASE WHEN COALESCE(NFE.EMITENTE, 1) = 0")
    << QStringLiteral("                   THEN ZORVA_NFE.DESCRICAO_SITUACAO(NFE.SITUACAO, 'NF')")
    << QStringLiteral(
           "                   ELSE ZORVA_NFE.DESCRICAO_SITUACAO(V.SITUACAO, 'NE') END, 1, 255) AS "
           "DESC_SITUACAO,")
    << QStringLiteral("       CASE WHEN COALESCE(NFE.EMITENTE, 1) = 0")
    << QStringLiteral(
           "            THEN substr(ZORVA_NFE.DESCRICAO_FORMA_EMISSAO(COALESCE(NFE.FORMA_EMISSAO, "
           "1)), 1, 255)")
    << QStringLiteral("       END AS DESC_FORMA_EMISSAO,")
    << QStringLiteral(
           "       concat(NFE.USUARIO_CRIACAO, ' ', to_char(NFE.DATA_CRIACAO, 'DD/MM/YYYY "
           "HH12:MI')) AS CRIACAO")
    << QStringLiteral("  FROM (");
  // Invoices that are not customer returns. Each column has the same type in both parts
  // (the return's key is numeric): so the server reads the two parts as one list of rows
  // and computes of each only the columns a statement around this one uses (the list
  // ordered by a column or narrowed by the filter finds its keys so).
  s << colunasParte(
      QStringLiteral("       CASE WHEN CIP.ID_CIDADE IS NOT NULL THEN CIP.UF"
                     " WHEN N.CGC_FORNECEDOR IS NULL THEN CL.UF ELSE N.UF_FORNECEDOR END"),
      QStringLiteral("       CAST(NULL AS text)"), QStringLiteral("       CAST(0 AS NUMERIC)"));
  // These joins must come after colunasParte, since they start from its alias PR, and they feed
  // the uf expression passed above. An invoice of a rural property whose CEP leads to a city takes
  // that city's UF; without one, CIP is null and the customer's or the supplier's UF is used.
  s << QStringLiteral("  LEFT JOIN ZORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP")
    << QStringLiteral("  LEFT JOIN ZORVA_FIN.CIDADE CIP ON CIP.ID_CIDADE = CEP.CODIGO_CIDADE")
    << QStringLiteral(" WHERE N.ORIGEM IN ('M', 'D', 'R', 'F', 'E', 'A')")
    << QStringLiteral("   AND NOT ") + kExisteDevolucao
    << QStringLiteral("   AND N.SITUACAO IN ('F', 'D', 'C', 'R')");
  s << condicoesComuns();
  s << QStringLiteral("  UNION ALL");
  // Customer returns.
  s << colunasParte(
      QStringLiteral(
          "       CASE WHEN N.CGC_FORNECEDOR IS NULL THEN CL.UF ELSE N.UF_FORNECEDOR END"),
      QStringLiteral("       'DEVOLUCAO'"),
      QStringLiteral(
          "       (SELECT min(DC.ID_DEVOLUCAO_CLIENTE) FROM ZORVA_VEN.DEVOLUCAO_CLIENTE DC"
          " WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"));
  // The key passed above is the smallest ID_DEVOLUCAO_CLIENTE, so an invoice with returns 12 and
  // 15 stays one row with 12, where a join would list it twice. This part has no status test: for
  // returns, the outer WHERE alone judges SITUACAO.
  s << QStringLiteral(" WHERE N.ORIGEM IN ('M', 'D', 'R', 'F')")
    << QStringLiteral("   AND ") + kExisteDevolucao;
  s << condicoesComuns();
  // The flags are tested once, on V, rather than in each part. Each adds its group when it is 'S',
  // so with all three off the list is empty. A cancelled invoice with a closed divergence also
  // appears under :FECHADA, in line with EstadoDaNota, which calls it closed.
  s << QStringLiteral("       ) V")
    << QStringLiteral(
           "  LEFT JOIN ZORVA_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = V.ID_NOTA_FISCAL")
    << QStringLiteral(" WHERE ((:CANCELADA = 'S' AND V.SITUACAO = 'C')")
    << QStringLiteral("        OR (:DENEGADA = 'S' AND V.SITUACAO = 'R')")
    << QStringLiteral(
           "        OR (:FECHADA = 'S' AND (V.SITUACAO = 'F' OR V.DATA_BAIXA_DIVERGENCIA IS NOT "
           "NULL)))")
    << QStringLiteral("   AND V.SITUACAO NOT IN ('A', 'D', 'V')");
  return s;
}

// The parameters carry the names of the columns, so adding a column to the array adds both its
// assignment and a parameter to bind. SEQUENCIAL_NOTA_ENTRADA is not in the array: the key itself
// is not rewritten.
QStringList SqlAtualizacaoNotaEntrada() {
  // A trailing * marks an amount and is removed before the name reaches the SQL: DESCONTOS*
  // becomes DESCONTOS = COALESCE(:DESCONTOS, 0). PESO_BRUTO and PESO_LIQUIDO have no mark and may
  // be stored as null.
  const char* simples[] = {"CODIGO_EMPRESA",
                           "NOTA_ENTRADA",
                           "SERIE",
                           "ESPECIE",
                           "DATA_EMISSAO",
                           "DATA_ENTRADA",
                           "USUARIO_BAIXA_DIVERGENCIA",
                           "DATA_BAIXA_DIVERGENCIA",
                           "JUSTIFICATIVA_BAIXA_DIVERGEN",
                           "DESPESAS_ACESSORIAS*",
                           "VALOR_TOTAL*",
                           "DESCONTOS*",
                           "TOTAL_PRODUTOS*",
                           "NOTA_SAIDA",
                           "ORIGEM",
                           "CONFERIDA",
                           "VALOR_IPI*",
                           "OBSERVACOES",
                           "FRETE*",
                           "SITUACAO",
                           "CODIGO_OBJETO_CUSTO",
                           "CODIGO_EMPENHO",
                           "SEQUENCIAL_CATEGORIA_ENTRADA",
                           "DOCUMENTO",
                           "SUBSTITUICAO_ICMS*",
                           "CODIGO_CLIENTE",
                           "SEQUENCIAL_TRANSPORTADORA",
                           "CODIGO_FORNECEDOR",
                           "VALOR_SERVICO*",
                           "NUMERO_COMPLEMENTO",
                           "CODIGO_INDICE",
                           "ID_PROPRIEDADE_RURAL",
                           "ID_ORDEM_COMPRA_GADO",
                           "ESPECIE_VOLUMES",
                           "PLACA_VEICULO",
                           "PESO_BRUTO",
                           "PESO_LIQUIDO",
                           "UF",
                           "DATA_BAIXA_AJUSTE",
                           "USUARIO_BAIXA_AJUSTE",
                           "TIPO_FRETE",
                           "CHAVE_ACESSO_NFE",
                           "UF_DESTINO",
                           "UF_PLACA",
                           "ID_MODALIDADE_TRANSPORTE",
                           "ID_MODELO_DOCUMENTO_EFD",
                           "OBSERVACAO_MANUAL_LIVRO",
                           "ID_CONTROLE_TIMBRADO",
                           "FORMA_PAGAMENTO",
                           "CODIGO_TIPO_LIGACAO",
                           "CODIGO_GRUPO_TENSAO",
                           "ORIGEM_FRETE",
                           "DESTINO_FRETE"};
  // An UPDATE reads its right-hand sides from the row as stored, so the ORIGEM tested for the
  // carrier below is the value before this statement, although the same statement also sets
  // ORIGEM.
  QStringList s{QStringLiteral("UPDATE ZORVA_MAT.NOTA_ENTRADA SET")};
  const int n = int(std::size(simples));
  for (int i = 0; i < n; ++i) {
    QString c = QString::fromLatin1(simples[i]);
    QString valor;
    if (c.endsWith(QLatin1Char('*'))) {  // a null amount is written as 0
      c.chop(1);
      valor = QStringLiteral("COALESCE(:%1, 0)").arg(c);
    } else if (c == QLatin1String("CONFERIDA")) {
      valor = QStringLiteral("COALESCE(:CONFERIDA, 'N')");
    } else if (c == QLatin1String("CODIGO_CLIENTE")) {
      valor = QStringLiteral("NULLIF(:CODIGO_CLIENTE, 0)");
    } else if (c == QLatin1String("SEQUENCIAL_TRANSPORTADORA")) {
      // Invoices of origin D keep their carrier.
      valor = QStringLiteral(
          "CASE WHEN ORIGEM = 'D' THEN SEQUENCIAL_TRANSPORTADORA ELSE :SEQUENCIAL_TRANSPORTADORA "
          "END");
    } else {
      valor = QLatin1Char(':') + c;
    }
    // The last column gets no comma, because WHERE follows it. One arg call fills the three
    // markers in a single pass, so text inside valor is not searched for markers again.
    s << QStringLiteral("       %1 = %2%3")
             .arg(c, valor, i + 1 < n ? QStringLiteral(",") : QString());
  }
  s << QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");
  return s;
}

// The outer sort uses the composed text, so companies come in the order of their two-digit codes
// and not of their names. Code 0 matches :CODIGO_EMPRESA = 0 in the list's conditions and lifts
// the company restriction there, though EMPRESAS_PERMITIDAS still applies.
QStringList SqlEmpresa() {
  // to_char with "09" keeps Oracle's picture: a blank for the sign, two digits.
  return {
      QStringLiteral("SELECT /*PRG# 6773*/ CODIGO_EMPRESA, RAZAO_SOCIAL FROM ("),
      QStringLiteral("  SELECT E.CODIGO_EMPRESA,"),
      QStringLiteral("         '(' || to_char(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL AS "
                     "RAZAO_SOCIAL"),
      QStringLiteral("    FROM ZORVA_FIS.EMPRESA E"),
      QStringLiteral("   WHERE ZORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"),
      QStringLiteral("  UNION ALL"),
      QStringLiteral("  SELECT 0, '<Todas>') X"),
      QStringLiteral(" ORDER BY RAZAO_SOCIAL"),
  };
}

// The closed divergence wins over the letter: "C" with divergenciaBaixada true is Fechada, just as
// DESCRICAO_SITUACAO in the list's select then says FECHADA. Letters are compared exactly, so
// lower case or padded text gives Outra.
EstadoNota EstadoDaNota(const QString& situacao, bool divergenciaBaixada) {
  if (situacao == QLatin1String("F") || divergenciaBaixada) return EstadoNota::Fechada;
  if (situacao == QLatin1String("C")) return EstadoNota::Cancelada;
  if (situacao == QLatin1String("R")) return EstadoNota::Denegada;
  return EstadoNota::Outra;
}

// The lowest byte is red and the third is blue: 13434363 is 0xCCFDFB, which gives red 251, green
// 253 and blue 204. Bits above the 24th are ignored here; CorPorNome refuses such numbers before
// calling.
QColor CorBgr(quint32 bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Looks for a name first and reads the text as a number only when none matches. Keys are in lower
// case and values in BGR: clskyblue, 0xF0CAA6, is red 166, green 202 and blue 240. The system
// names have fixed values here and do not follow the desktop's palette.
QColor CorPorNome(const QString& nome) {
  static const QHash<QString, quint32> nomes = {
      {QStringLiteral("clblack"), 0x000000},      {QStringLiteral("clmaroon"), 0x000080},
      {QStringLiteral("clgreen"), 0x008000},      {QStringLiteral("clolive"), 0x008080},
      {QStringLiteral("clnavy"), 0x800000},       {QStringLiteral("clpurple"), 0x800080},
      {QStringLiteral("clteal"), 0x808000},       {QStringLiteral("clgray"), 0x808080},
      {QStringLiteral("clsilver"), 0xC0C0C0},     {QStringLiteral("clred"), 0x0000FF},
      {QStringLiteral("cllime"), 0x00FF00},       {QStringLiteral("clyellow"), 0x00FFFF},
      {QStringLiteral("clblue"), 0xFF0000},       {QStringLiteral("clfuchsia"), 0xFF00FF},
      {QStringLiteral("claqua"), 0xFFFF00},       {QStringLiteral("clwhite"), 0xFFFFFF},
      {QStringLiteral("clmoneygreen"), 0xC0DCC0}, {QStringLiteral("clskyblue"), 0xF0CAA6},
      {QStringLiteral("clcream"), 0xF0FBFF},      {QStringLiteral("clmedgray"), 0xA4A0A0},
      {QStringLiteral("clwindowtext"), 0x000000}, {QStringLiteral("clwindow"), 0xFFFFFF},
      {QStringLiteral("clbtnface"), 0xC8D0D4},    {QStringLiteral("clgraytext"), 0x808080},
  };
  const QString n = nome.trimmed();
  if (n.isEmpty()) return {};
  const auto it = nomes.constFind(n.toLower());
  if (it != nomes.constEnd()) return CorBgr(*it);
  bool ok = false;
  quint32 v = 0;
  if (n.startsWith(QLatin1Char('$')))
    v = n.mid(1).toUInt(&ok, 16);
  else
    v = n.toUInt(&ok, 10);
  // ok is false for text that is no number, for a lone $ and for a negative decimal. The limit
  // keeps out values that use the fourth byte: $00FF0000 passes as blue, $80000005 gives an
  // invalid colour.
  if (!ok || v > 0xFFFFFF) return {};
  return CorBgr(v);
}

// An open period is accepted: a missing or invalid date on either side skips the comparison. Two
// equal dates make a valid period of one day.
QString VerificaPeriodo(const QDate& inicial, const QDate& final_) {
  if (inicial.isValid() && final_.isValid() && final_ < inicial)
    return QString::fromUtf8(MsgPeriodoInvalido);
  return {};
}

// Only plain digits are formatted, so text that already has its punctuation comes back unchanged.
// The trimmed copy serves the tests and the mask; when neither length fits, the caller gets the
// original with its blanks. An empty text passes the loop and reaches the last return.
QString FormataCnpjCpf(const QString& documento) {
  const QString d = documento.trimmed();
  for (const QChar c : d)
    if (!c.isDigit()) return documento;
  if (d.size() == 14) return widgets::maskedText(QStringLiteral("99.999.999/9999-99"), d);
  if (d.size() == 11) return widgets::maskedText(QStringLiteral("999.999.999-99"), d);
  return documento;
}

// Works in two passes: the first cuts the text into at most three parts, the second translates the
// first part character by character. For example (99) 0000;1;_ becomes (00) 9999;_ with
// guardaLiterais true. The digits change places because Qt reads 9 as the required digit and 0 as
// the optional one.
MascaraEdicao TraduzMascara(const QString& mascara) {
  // Split "mask;keep;blank" at the unescaped semicolons.
  QStringList partes;
  QString atual;
  for (int i = 0; i < mascara.size(); ++i) {
    const QChar c = mascara[i];
    // The escaped character is copied together with its backslash, so an escaped semicolon does
    // not end the part and the second pass still knows what was escaped.
    if (c == QLatin1Char('\\') && i + 1 < mascara.size()) {
      atual += c;
      atual += mascara[++i];
    } else if (c == QLatin1Char(';') && partes.size() < 2) {
      partes << atual;
      atual.clear();
    } else {
      atual += c;
    }
  }
  // Added even when empty, so partes[0] exists for an empty mask too.
  partes << atual;

  MascaraEdicao r;
  // Only a middle part of 0, blanks aside, drops the literals; a missing or empty part, or any
  // other text, keeps them.
  if (partes.size() > 1) r.guardaLiterais = partes[1].trimmed() != QLatin1String("0");
  const QString& m = partes[0];
  // Characters that mean something to Qt but are plain literals in the source
  // notation are escaped.
  static const QString especiaisQt = QStringLiteral("AaNnXx90DdHhBb#><!{}[]");
  QString qt;
  for (int i = 0; i < m.size(); ++i) {
    const QChar c = m[i];
    switch (c.unicode()) {
      case '\\':
        // The backslash is written again only where Qt would read the character as a mask symbol:
        // \A stays \A, while \L becomes a plain L. A lone backslash at the end of the mask is
        // dropped.
        if (i + 1 < m.size()) {
          const QChar lit = m[++i];
          if (especiaisQt.contains(lit) || lit == QLatin1Char('\\')) qt += QLatin1Char('\\');
          qt += lit;
        }
        break;
      case '0':
        qt += QLatin1Char('9');
        break;  // digit required
      case '9':
        qt += QLatin1Char('0');
        break;  // digit optional
      case '#':
        qt += QLatin1Char('#');
        break;  // digit or sign, optional
      case 'L':
        qt += QLatin1Char('A');
        break;  // letter required
      case 'l':
        qt += QLatin1Char('a');
        break;  // letter optional
      case 'A':
        qt += QLatin1Char('N');
        break;  // letter or digit required
      case 'a':
        qt += QLatin1Char('n');
        break;  // letter or digit optional
      case 'C':
        qt += QLatin1Char('X');
        break;  // any character required
      case 'c':
        qt += QLatin1Char('x');
        break;  // any character optional
      case '>':
        if (i + 1 < m.size() && m[i + 1] == QLatin1Char('<')) {
          qt += QLatin1Char('!');  // case conversion off
          ++i;
        } else {
          qt += QLatin1Char('>');
        }
        break;
      case '<':
        qt += QLatin1Char('<');
        break;
      case '!':
        break;  // leading blanks: no Qt equivalent, nothing to keep
      default:
        // Reached by characters that are literals in the source but symbols in Qt, such as D, H or
        // N: N becomes \N, as otherwise Qt would expect a typed character there. Separators such
        // as - or / pass unchanged.
        if (especiaisQt.contains(c)) qt += QLatin1Char('\\');
        qt += c;
    }
  }
  // Only the first character of the third part counts, since Qt takes a single blank character
  // after the semicolon. Without one, nothing is appended and Qt shows spaces.
  if (partes.size() > 2 && !partes[2].isEmpty()) qt += QLatin1Char(';') + partes[2].left(1);
  r.inputMask = qt;
  return r;
}

}  // namespace notas_entrada
