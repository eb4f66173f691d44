/*
 * Provides the statements behind three document lists and starts three actions on the selected
 * NF-e: the commitment term, the sanitary certificates and the observations. The actions reach
 * other windows only through the callbacks in JanelasCarga and show a notice when the needed one
 * is empty. Selected values travel to the database through zorva.clausula_in, where a key tells
 * the lists apart, so the list has to be in place before a statement that reads it runs.
 */
#include "edocs/rules/CargaEdoc.h"

#include "platform/data/Session.h"

namespace edocs {

namespace {

const QString kIndisponivel = QStringLiteral("Falta Desenvolver!");

}  // namespace

// Rows in 'P' or 'D' come with sel already 1. The loads are read from clausula_in under key 14;
// with nothing stored there the list is empty. qtde_reentrega counts distinct orders, so a
// redelivered order with two invoices adds 1, and the same total is repeated on each row of the
// load.
QStringList sqlRomaneio() {
  return {
      QStringLiteral("SELECT CASE WHEN n.situacao IN ('P', 'D') THEN 1 ELSE 0 END AS sel,"),
      QStringLiteral("       n.id_nota_fiscal, s.sequencial_romaneio, s.sequencial_pedido,"),
      QStringLiteral(
          "       s.sequencial_nota_saida, n.numero_documento, n.serie, n.chave_acesso,"),
      QStringLiteral("       n.situacao, n.nome_dest, n.forma_emissao, n.data_saida_entrada,"),
      QStringLiteral("       n.valor_total, n.peso_bruto, n.codigo_empresa,"),
      QStringLiteral("       CASE WHEN s.reentrega = 1 THEN 'Sim' ELSE 'Não' END AS reentrega,"),
      QStringLiteral(
          "       (SELECT count(DISTINCT r.sequencial_pedido) FROM zorva_mat.nota_saida r"),
      QStringLiteral("         WHERE r.sequencial_romaneio = s.sequencial_romaneio"),
      QStringLiteral("           AND r.reentrega = 1) AS qtde_reentrega"),
      QStringLiteral("  FROM zorva_mat.nota_saida s"),
      QStringLiteral("  JOIN zorva_nfe.nota_fiscal n ON n.id_nota_fiscal = s.id_nota_fiscal"),
      QStringLiteral(" WHERE s.sequencial_romaneio IN (SELECT c.numero FROM zorva.clausula_in c"),
      QStringLiteral("                                  WHERE c.chave = 14)"),
      QStringLiteral(" ORDER BY n.numero_documento, n.id_nota_fiscal")};
}

// Reaches the NF-e from the purchase order through its settlements and their entry invoices. The
// origem = 'FE' condition belongs to the match, since the entry note's number is compared with
// sequencial_nota alone. The constant reentrega gives this list the same column as the load's.
QStringList sqlOrdemCompra() {
  return {QStringLiteral("SELECT CASE WHEN n.situacao IN ('P', 'D') THEN 1 ELSE 0 END AS sel,"),
          QStringLiteral("       n.id_nota_fiscal, n.numero_documento, n.serie, n.chave_acesso,"),
          QStringLiteral("       n.situacao, n.nome_dest, n.valor_total, n.tipo_documento,"),
          QStringLiteral("       n.forma_emissao, n.codigo_empresa, 'Não' AS reentrega"),
          QStringLiteral("  FROM zorva_pec.acerto a"),
          QStringLiteral("  JOIN zorva_pec.acerto_nota_fiscal an ON an.id_acerto = a.id_acerto"),
          QStringLiteral(
              "  JOIN zorva_nfe.nota_fiscal n ON n.sequencial_nota = an.sequencial_nota_entrada"),
          QStringLiteral("                              AND n.origem = 'FE'"),
          QStringLiteral(" WHERE a.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO"),
          QStringLiteral(" ORDER BY n.numero_documento, n.id_nota_fiscal")};
}

QStringList sqlViagemCteNfe() {
  return {QStringLiteral("SELECT 0 AS sel, n.id_nota_fiscal, n.numero_documento, n.serie,"),
          QStringLiteral("       n.chave_acesso, n.situacao, n.nome_dest, n.valor_total,"),
          QStringLiteral("       'Não' AS reentrega, n.codigo_empresa"),
          QStringLiteral("  FROM zorva_nfe.nota_fiscal n"),
          QStringLiteral(" WHERE false AND :SEQUENCIAL_ROMANEIO IS NOT NULL")};
}

// Gives one load per line without repeats: two invoices of load 12 and one of load 15 yield 12 and
// 15 separated by a carriage return and line feed. Invoices without a load are ignored, so the
// text can be empty.
QString romaneiosDaSelecao(data::Session& s) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT DISTINCT ns.sequencial_romaneio FROM zorva_mat.nota_saida ns"
                            " WHERE ns.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c"
                            "                              WHERE c.chave = 1)"
                            "   AND ns.sequencial_romaneio IS NOT NULL"
                            " ORDER BY ns.sequencial_romaneio"));
  QStringList romaneios;
  for (int i = 0; i < r.rowCount(); ++i) romaneios << QString::number(r.value(i, 0).toLongLong());
  return romaneios.join(QStringLiteral("\r\n"));
}

void termoCompromisso(JanelaEdoc& janela, const QVariant& id_documento_termo,
                      const JanelasCarga& janelas) {
  if (id_documento_termo.isNull() || !id_documento_termo.isValid()) {
    janela.dialogos().aviso(QStringLiteral(
        "É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros "
        "Comerciais aba Faturamento. Verifique!"));
    return;
  }
  // The returned list is not used; the call precedes romaneiosDaSelecao because that query takes
  // the selected invoices from clausula_in, not from an argument.
  janela.selecionarNFe();
  const QString romaneios = romaneiosDaSelecao(janela.sessao());
  // Ends without a message when no selected invoice belongs to a load.
  if (romaneios.isEmpty()) return;
  if (!janelas.imprimeDocumentoSemTela) {
    janela.dialogos().aviso(kIndisponivel);
    return;
  }
  // All the loads go in a single parameter, so the document is requested once and not once per
  // load.
  janelas.imprimeDocumentoSemTela(id_documento_termo.toDouble(),
                                  {{QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneios}});
}

// Opens the certificate once per invoice, in selection order; an empty selection does nothing and
// shows no message.
void certificados(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                  const JanelasCarga& janelas) {
  if (!janelas.certificadoSanitario) {
    janela.dialogos().aviso(kIndisponivel);
    return;
  }
  for (const NFeSelecionada& n : selecao) janelas.certificadoSanitario(n);
}

bool verificaSelecaoObservacoes(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao) {
  if (selecao.isEmpty()) {
    janela.dialogos().aviso(QStringLiteral("Selecione uma nota para prosseguir!"));
    return false;
  }
  bool foraDeDigitacao = false, cancelada = false;
  for (const NFeSelecionada& n : selecao) {
    if (n.situacao != QLatin1String("D")) foraDeDigitacao = true;
    if (n.situacao == QLatin1String("C")) cancelada = true;
  }
  if (foraDeDigitacao && !cancelada) {
    janela.dialogos().aviso(
        QStringLiteral("Somente é permitido alterar observações de notas fiscais em digitaçao!"));
    return false;
  }
  return true;
}

// The selection is checked before the callback, so a refused selection gets its own message even
// when the window is unavailable.
void observacoes(JanelaEdoc& janela, const JanelasCarga& janelas) {
  const QList<NFeSelecionada> selecao = janela.selecionarNFe();
  if (!verificaSelecaoObservacoes(janela, selecao)) return;
  if (!janelas.observacoes) {
    janela.dialogos().aviso(kIndisponivel);
    return;
  }
  janelas.observacoes(selecao);
}

}  // namespace edocs
