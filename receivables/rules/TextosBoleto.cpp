/*
 * Holds the text rules of a slip: splitting and expanding the observation, choosing the wallet,
 * building the fixed instruction lines, warning about the slip number range and comparing two
 * configuration keys. The functions touch no database and depend only on their arguments; the
 * shared data are a constant locale and a constant list of labels. An observation is first
 * expanded, which replaces its markers and reports which ones it held, and can then be split into
 * the eight lines that are stored. The key comparison relies on the label list having the same
 * order as the values in the key.
 */
#include "receivables/rules/TextosBoleto.h"

#include <QLocale>

namespace recebiveis {

namespace {

// The locale is fixed to Brazil, so the printed amounts do not change with the settings of the
// machine. It is built on the first call and then reused.
const QLocale& ptBR() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}

// Whole numbers come with grouping points, 1234567 as "1.234.567"; AvaliaFaixa strips them again
// to show a plain number.
QString Numero(double v) { return ptBR().toString(v, 'f', 0); }

// The position of the full stop that ends the first sentence, -1 when none: a point
// between two digits belongs to an amount.
int FimFrase(const QString& s) {
  // In "Multa de R$ 1.50. Pagar hoje" the point inside 1.50 is skipped and the one after it is
  // returned. A point at the very start or end of the text lacks a neighbour and so ends a
  // sentence. Abbreviations do too: "Art. 5" breaks after "Art.".
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] != u'.') continue;
    const bool entreDigitos = i > 0 && i + 1 < s.size() && s[i - 1].isDigit() && s[i + 1].isDigit();
    if (!entreDigitos) return i;
  }
  return -1;
}

}  // namespace

// Groups thousands: 1234.5 gives "1.234,50". FormataSimples writes the same value as "1234,50".
QString FormataMilhar(double v) { return ptBR().toString(v, 'f', 2); }

QString FormataSimples(double v) {
  QString s = QString::number(v, 'f', 2);
  return s.replace(u'.', u',');
}

// Always returns eight entries, one sentence each, with empty strings once the text runs out. A
// ninth sentence is not returned.
QStringList LinhasObservacao(const QString& observacao) {
  QString texto = observacao;
  // Line breaks are removed without a space in their place, so only full stops divide the text.
  texto.remove(u'\r').remove(u'\n');
  QStringList linhas;
  for (int i = 0; i < 8; ++i) {
    texto = texto.trimmed();
    if (texto.isEmpty()) {
      linhas << QString();
      continue;
    }
    const int fim = FimFrase(texto);
    // The extra 1 keeps the full stop with its sentence. Text without one is taken whole as the
    // last line.
    const int tamanho = fim < 0 ? int(texto.size()) : fim + 1;
    // The line is cut at 70 characters but the text advances by the whole sentence, so the tail of
    // a 90-character sentence is not carried to the next line.
    linhas << texto.left(tamanho).left(70);
    texto = texto.mid(tamanho);
  }
  return linhas;
}

// One entry per instruction, with no splitting at full stops: those after the eighth are left out
// and missing ones become empty.
QStringList LinhasInstrucoes(const QStringList& instrucoes) {
  QStringList linhas;
  for (int i = 0; i < 8; ++i)
    linhas << (i < instrucoes.size() ? instrucoes[i].left(70) : QString());
  return linhas;
}

// Markers are matched exactly, including case, and every occurrence is replaced. The replacements
// run one after another on the same text, so a value that itself contained a later marker would be
// expanded as well. Markers not listed here stay in the text.
ObservacaoExpandida ExpandeObservacao(const QString& texto, const DadosObservacao& d,
                                      int opcaoAbatimento) {
  ObservacaoExpandida r;
  QString t = texto;
  const bool frases = d.gerarObsPadraoVariaveis == 1;
  auto troca = [&t](const QString& marca, const QString& valor) { t.replace(marca, valor); };
  troca(QStringLiteral("<numero nota>"), d.numeroNota);
  troca(QStringLiteral("<numero pedido>"), d.numeroPedido);
  troca(QStringLiteral("<codigo cliente>"), d.codigoCliente);
  troca(QStringLiteral("<codigo agente>"), d.codigoAgente);
  // The test must come before the replacement, since afterwards the marker is gone. PreencheTitulo
  // uses the flag to leave the separate rebate field at zero.
  if (t.contains(QStringLiteral("<valor abatimento>"))) {
    r.valorAbatimento = true;
    QString v;
    // Without phrases the bare amount is written, even "0,00". With phrases, a rebate of 50 under
    // opcaoAbatimento 0 gives " Conceder Abatimento de R$50,00 sobre o Valor do Título", and any
    // other case leaves nothing.
    if (!frases)
      v = FormataMilhar(d.descontoAbatimento);
    else if (d.descontoAbatimento > 0 && opcaoAbatimento == 0)
      v = QStringLiteral(" Conceder Abatimento de R$") + FormataMilhar(d.descontoAbatimento) +
          QStringLiteral(" sobre o Valor do Título");
    troca(QStringLiteral("<valor abatimento>"), v);
  }
  troca(QStringLiteral("<valor_multa>"), FormataSimples(d.valorMulta));
  if (t.contains(QStringLiteral("<dias protesto>"))) {
    r.diasProtesto = true;
    QString v;
    // Follows the same scheme: 5 days give "5" without phrases, or "Sujeito a Protesto após 5 dias
    // do Vencimento" with them. Zero days print "0" in the first form and nothing in the second.
    if (!frases)
      v = QString::number(d.diasProtesto);
    else if (d.diasProtesto > 0)
      v = QStringLiteral("Sujeito a Protesto após ") + QString::number(d.diasProtesto) +
          QStringLiteral(" dias do Vencimento");
    troca(QStringLiteral("<dias protesto>"), v);
  }
  // Both spellings, with underscore and with space, are accepted for the penalty amount, so texts
  // using either keep working.
  troca(QStringLiteral("<valor multa>"), FormataSimples(d.valorMulta));
  troca(QStringLiteral("<multa>"), FormataSimples(d.multa));
  troca(QStringLiteral("<percentual multa>"), FormataSimples(d.multa));
  troca(QStringLiteral("<valor mora diaria>"), FormataSimples(d.moraDiaria));
  troca(QStringLiteral("<percentual mora diaria>"), FormataSimples(d.percentualMoraDiaria));
  troca(QStringLiteral("<valor desconto>"), FormataSimples(d.valorDesconto));
  troca(QStringLiteral("<percentual desconto>"), FormataSimples(d.desconto));
  // An invalid date removes the marker and leaves no text in its place.
  troca(
      QStringLiteral("<data desconto>"),
      d.dataDesconto.isValid() ? d.dataDesconto.toString(QStringLiteral("dd/MM/yyyy")) : QString());
  troca(
      QStringLiteral("<data protesto>"),
      d.dataProtesto.isValid() ? d.dataProtesto.toString(QStringLiteral("dd/MM/yyyy")) : QString());
  r.texto = t;
  return r;
}

// A printed wallet given by the caller comes first, though 741 and some cases of 399 override it.
// Without one the bank's fixed wallet is used, and the account's own wallet is the last resort.
QString CarteiraBoleto(const std::optional<QString>& carteiraImpressao, int banco,
                       int cobrancaRegistrada, int tipoCobrancaCarteira, const QString& carteira,
                       const QString& metodoFaturamento) {
  if (carteiraImpressao) {
    if (banco == 741) return QStringLiteral("19");
    // For bank 399 the printed wallet is returned only when the charge type is not 0 or the
    // registration flag is neither 0 nor 1.
    if (banco == 399 && cobrancaRegistrada == 1 && tipoCobrancaCarteira == 0)
      return QStringLiteral("CSB");
    if (banco == 399 && cobrancaRegistrada == 0 && tipoCobrancaCarteira == 0)
      return QStringLiteral("CNR");
    return *carteiraImpressao;
  }
  if (banco == 453) return QStringLiteral("CS-46");
  if (banco == 422 && metodoFaturamento == QLatin1String("METODO_H")) return QStringLiteral("02");
  // With no printed wallet the charge type plays no part, and every registration value other than
  // 1 gives CNR.
  if (banco == 399) return cobrancaRegistrada == 1 ? QStringLiteral("CSB") : QStringLiteral("CNR");
  if (banco == 741) return QStringLiteral("19");
  return carteira;
}

// At most one of the method branches applies, the first that matches, so their order matters. The
// lines about the updated value are added afterwards for any method.
InstrucoesFixas InstrucoesMetodo(const EntradaInstrucoes& e) {
  InstrucoesFixas r;
  const QString branco = QStringLiteral("  ");
  const QString& m = e.metodoFaturamento;
  // Trailing zeros are left out: 2.5 prints as "2,5" and 2 as "2".
  const QString multa = QString::number(e.multa, 'g', 15).replace(u'.', u',');
  if (m == QLatin1String("METODO_B") && e.empresaLocal == 1) {
    r.linhas << branco;
    // The limit itself belongs to the longer term: 300.00 gives 20 days and 300.01 gives 5.
    if (!e.impressaoDireta)
      r.linhas << (e.valor > 300 ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                                 : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
    r.linhas << branco << QStringLiteral("C.N.P.J./CEDENTE - ") + e.cgcCedente << branco;
    // Two more blank lines are added when no observation precedes this set.
    if (!e.observacaoAdicionada) r.linhas << branco << branco;
    r.linhas << QStringLiteral("(") + e.clienteRepresentante + QStringLiteral(") (NF: ") +
                    e.notaSaida + QStringLiteral(")");
  } else if (m == QLatin1String("METODO_H") && e.banco == 107) {
    // A species is set only in the branches that need one; elsewhere it stays empty and the caller
    // keeps its own.
    r.especie = cobranca::edFatura;
    if (e.opcaoValor != 2)
      r.linhas << QStringLiteral("Após o vencimento cobrar R$") + FormataMilhar(e.valor * e.multa) +
                      QStringLiteral(" diários, referentes a mora.");
    r.linhas << QStringLiteral(
        "Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
  } else if (m == QLatin1String("METODO_E") && !e.observacaoAdicionada && e.banco == 453) {
    // Has to stand before the general METODO_E branch, which would otherwise take bank 453
    // whenever the correspondent is not 320.
    r.especie = cobranca::edFatura;
    if (e.opcaoValor != 2) r.linhas << QStringLiteral("Apos o vencimento cobrar ") + multa + u'%';
    r.linhas << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
  } else if (m == QLatin1String("METODO_E") && !e.observacaoAdicionada &&
             e.bancoCorrespondente != QLatin1String("320")) {
    r.especie = cobranca::edFatura;
    // Direct printing puts the protest line before the payment-order notice, the other print after
    // it. Outside direct printing, bank 1 gets the species but no lines.
    if (e.impressaoDireta) {
      r.linhas << QStringLiteral("Apos o vencimento cobrar ") + multa + u'%';
      if (!e.observacaoDiasProtesto)
        r.linhas << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
      r.linhas << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
    } else if (e.banco != 1) {
      if (e.opcaoValor != 2) r.linhas << QStringLiteral("Apos o vencimento cobrar ") + multa + u'%';
      r.linhas << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
      if (!e.observacaoDiasProtesto)
        r.linhas << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
    }
  }
  if (e.opcaoValor == 2)
    r.linhas << QStringLiteral(
                    "ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO "
                    "VENCIMENTO.")
             << QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
  return r;
}

// An empty message means nothing to report, which is also the answer when the range has no upper
// limit.
AvisoFaixa AvaliaFaixa(const DadosFaixa& d) {
  AvisoFaixa r;
  if (!d.fim) return r;
  // numeroBoleto is the last number already used, so the comparison is made with the one that
  // comes next.
  const double proximo = d.numeroBoleto + 1;
  const double fim = *d.fim;
  const bool porBanco = d.tipoNumeracao == QLatin1String("B");
  // The footer separates its lines with a carriage return alone, and shows both numbers without
  // grouping points.
  const QString rodape = QStringLiteral("\rNosso-Número:  Atual  -> ") +
                         Numero(proximo).remove(u'.') + QStringLiteral(" Limite -> ") +
                         Numero(fim).remove(u'.') +
                         QStringLiteral("\rEntre em contato com o Banco ") + d.nomeBanco +
                         QStringLiteral(", para obter uma nova faixa.");
  // With a limit of 100 and 99 used, the next number is 100: the message already says the range is
  // over, but esgotada is false because that last number can still be issued. With 100 used the
  // next is 101 and esgotada is true.
  if (fim <= proximo) {
    r.esgotada = fim < proximo;
    r.mensagem = QStringLiteral("A faixa de nosso-número ") +
                 (porBanco ? QStringLiteral("acabou!")
                           : QStringLiteral("da conta corrente ") + d.nomeConta +
                                 QStringLiteral(" acabou!")) +
                 rodape;
  } else if (d.numeroBoleto + d.quantidadeRestaMsg >= fim && d.flagMensagem == 1) {
    r.mensagem = QStringLiteral("A faixa de nosso-número atual ") +
                 (porBanco ? QStringLiteral("está acabando!!")
                           : QStringLiteral("da conta corrente ") + d.nomeConta +
                                 QStringLiteral(" está acabando!!")) +
                 rodape;
  }
  return r;
}

// The position of a label is its meaning: entry i names value i of the key. A value added to the
// key or moved in it needs the same change here, or differences are reported under the wrong name.
const QStringList& RotulosChaveHomologacao() {
  static const QStringList r = {
      QStringLiteral("Número Documento"),
      QStringLiteral("Impressão Vencimento"),
      QStringLiteral("Complemento Cedente"),
      QStringLiteral("Valor Mínimo Boleto"),
      QStringLiteral("Não Imprimir/Enviar Boleto no Faturamento"),
      QStringLiteral("Taxa Adicional"),
      QStringLiteral("Mora Diária"),
      QStringLiteral("Local Pagamento"),
      QStringLiteral("Carteira"),
      QStringLiteral("Carteira Boleto"),
      QStringLiteral("Espécie Boleto"),
      QStringLiteral("Nome Cedente"),
      QStringLiteral("Imprime Endereço Cedente"),
      QStringLiteral("Endereço Cedente"),
      QStringLiteral("Imprime Sacador Avalista"),
      QStringLiteral("Uso Banco"),
      QStringLiteral("Imprime Dígito Verificador"),
      QStringLiteral("Seguir Regra Padrão para o Nosso Número"),
      QStringLiteral("Aceite"),
      QStringLiteral("Código Cedente Formatado"),
      QStringLiteral("Código Cedente"),
      QStringLiteral("Dígito Cedente"),
      QStringLiteral("Código Empresa Banco"),
      QStringLiteral("Identificação Empresa"),
      QStringLiteral("Sequencial Conta Corrente Default"),
      QStringLiteral("Conta Corrente Default"),
      QStringLiteral("Dígito Conta Corrente Default"),
      QStringLiteral("Tipo Conta"),
      QStringLiteral("Multa"),
      QStringLiteral("Tipo Identificador Boleto"),
      QStringLiteral("Cobrança Registrada"),
      QStringLiteral("Tipo Cobrança"),
      QStringLiteral("CIP"),
      QStringLiteral("Responsabilidade Boleto"),
      QStringLiteral("Dias Protesto"),
      QStringLiteral("Convênio Pagamento"),
      QStringLiteral("Imprime Linha Digitável no Recibo do Pagador"),
      QStringLiteral("Operação DAYCOVAL"),
      QStringLiteral("Código Cedente DAYCOVAL"),
      QStringLiteral("Dígito Cedente DAYCOVAL"),
      QStringLiteral("Nome Beneficiário"),
      QStringLiteral("Imprime Comprovante Entrega"),
      QStringLiteral("Observação"),
      QStringLiteral("Posto Agência"),
      QStringLiteral("Conta Correspondente"),
      QStringLiteral("Banco Correspondente"),
      QStringLiteral("Agencia Default"),
      QStringLiteral("Dígito Agência Default"),
      QStringLiteral("Agência Correspondente"),
      QStringLiteral("Dígito Agência Correspondente"),
      QStringLiteral("Conta Correspondente"),
      QStringLiteral("Dígito Conta Correspondente"),
      QStringLiteral("Desconto Abatimento Boleto"),
      QStringLiteral("Início Faixa"),
      QStringLiteral("Fim Faixa"),
      QStringLiteral("Prefixo/Código Convenio"),
      QStringLiteral("Quantidade para Aviso"),
      QStringLiteral("Exibir Aviso de Término da Faixa"),
  };
  return r;
}

// Returns the positions where two keys differ, with both values, and an empty list when they
// agree. quantidadeDiferente is written on every call, so the caller need not set it first.
QVector<Divergencia> ComparaChaves(const QString& referencia, const QString& atual,
                                   bool& quantidadeDiferente) {
  auto valores = [](QString s) {
    s.remove(u'\r').remove(u'\n');
    // Splitting an empty string would give a list with one empty item, so an empty key is turned
    // into an empty list by hand.
    return s.isEmpty() ? QStringList() : s.split(u'|');
  };
  const QStringList ref = valores(referencia);
  const QStringList cur = valores(atual);
  QVector<Divergencia> r;
  quantidadeDiferente = ref.size() != cur.size();
  // With different counts the positions no longer correspond, so a single entry about the quantity
  // is returned and no values are compared. The numbers shown are the list sizes less one, which
  // for a non-empty key is its count of bars.
  if (quantidadeDiferente) {
    r.append({QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"),
              QString::number(ref.size() - 1), QString::number(cur.size() - 1)});
    return r;
  }
  const QStringList& rotulos = RotulosChaveHomologacao();
  // "S|12" against "S|15" gives one entry, labelled "Impressão Vencimento", with 12 and 15. A
  // position beyond the labels is named by its number, counted from 1.
  for (int i = 0; i < ref.size(); ++i)
    if (ref[i] != cur[i])
      r.append({i < rotulos.size() ? rotulos[i] : QString::number(i + 1), ref[i], cur[i]});
  return r;
}

}  // namespace recebiveis
