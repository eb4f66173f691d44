/*
 * Turns a collection of titles into a bank's remittance file, fills it from a return file, and
 * prints it as text. Both file directions find a bank's rules by a name built from its three-digit
 * code, then hand over to that bank's function, taking the byte-based one when the bank has it and
 * the text one otherwise. Writing takes the bank from the first title, while reading takes it from
 * the first record. Both change the collection they are given: its movement type, and when reading
 * also its layout and titles. The report only reads the collection.
 */
#include "bank_slips/rules/RemessaCobranca.h"

#include "bank_slips/rules/ArquivoCnab.h"
#include "bank_slips/rules/RegrasBanco.h"

#include <QFileInfo>

namespace cobranca {

namespace {

// Shared by GerarRemessa and LerRetorno for a bank that has no rules at all. A bank that has rules
// but no function for one direction gets a separate message from the caller.
QString ProcessamentoIndisponivel(const QString& codigo) {
  return QStringLiteral(
             "Processamento de arquivos remessa / retorno para o banco %1 não está disponível")
      .arg(codigo);
}

// Supplies the text of the report's first line for each title. It covers both directions, since a
// collection may hold instructions to the bank or the bank's answers.
QString TextoOcorrencia(TTipoOcorrencia o) {
  switch (o) {
    case toRemessaRegistrar:
      return QStringLiteral("Registrar o título no banco");
    case toRemessaBaixar:
      return QStringLiteral("Baixar o título no banco");
    case toRemessaDebitarEmConta:
      return QStringLiteral("Debitar em conta");
    case toRemessaConcederAbatimento:
      return QStringLiteral("Conceder abatimento");
    case toRemessaCancelarAbatimento:
      return QStringLiteral("Cancelar abatimento");
    case toRemessaConcederDesconto:
      return QStringLiteral("Conceder desconto");
    case toRemessaCancelarDesconto:
      return QStringLiteral("Cancelar desconto");
    case toRemessaAlterarVencimento:
      return QStringLiteral("Alterar vencimento");
    case toRemessaProtestar:
      return QStringLiteral("Protestar o título");
    case toRemessaCancelarInstrucaoProtesto:
      return QStringLiteral("Cancelar instrução de protesto");
    case toRemessaDispensarJuros:
      return QStringLiteral("Dispensar juros");
    case toRemessaAlterarNomeEnderecoSacado:
      return QStringLiteral("Alterar nome e endereço do sacado");
    case toRemessaOutrasOcorrencias:
      return QStringLiteral("Outras ocorrências de remessa");
    case toRetornoRegistroConfirmado:
      return QStringLiteral("Registro do título foi confirmado");
    case toRetornoRegistroRecusado:
      return QStringLiteral("Registro do título foi recusado");
    case toRetornoComandoRecusado:
      return QStringLiteral("Comando recusado");
    case toRetornoLiquidado:
      return QStringLiteral("O título foi liquidado");
    case toRetornoBaixado:
      return QStringLiteral("O título foi baixado");
    case toRetornoRecebimentoInstrucaoBaixar:
      return QStringLiteral("Recebimento de instrução para baixar título");
    case toRetornoBaixaOuLiquidacaoEstornada:
      return QStringLiteral("Baixa / liquidação estornada");
    case toRetornoTituloEmSer:
      return QStringLiteral("Título em ser");
    case toRetornoRecebimentoInstrucaoConcederAbatimento:
      return QStringLiteral("Recebimento de instrução para conceder abatimento");
    case toRetornoAbatimentoConcedido:
      return QStringLiteral("Abatimento concedido");
    case toRetornoRecebimentoInstrucaoCancelarAbatimento:
      return QStringLiteral("Recebimento de instrução para cancelar abatimento");
    case toRetornoAbatimentoCancelado:
      return QStringLiteral("Abatimento cancelado");
    case toRetornoRecebimentoInstrucaoConcederDesconto:
      return QStringLiteral("Recebimento de instrução para conceder desconto");
    case toRetornoDescontoConcedido:
      return QStringLiteral("Desconto concedido");
    case toRetornoRecebimentoInstrucaoCancelarDesconto:
      return QStringLiteral("Recebimento de instrução para cancelar desconto");
    case toRetornoDescontoCancelado:
      return QStringLiteral("Desconto cancelado");
    case toRetornoRecebimentoInstrucaoAlterarDados:
      return QStringLiteral("Recebimento de instrução para alterar dados");
    case toRetornoDadosAlterados:
      return QStringLiteral("Dados alterados");
    case toRetornoRecebimentoInstrucaoAlterarVencimento:
      return QStringLiteral("Recebimento de instrução para alterar vencimento");
    case toRetornoVencimentoAlterado:
      return QStringLiteral("Vencimento alterado");
    case toRetornoRecebimentoInstrucaoProtestar:
      return QStringLiteral("Recebimento de instrução para protestar título");
    case toRetornoProtestado:
      return QStringLiteral("Título protestado");
    case toRetornoRecebimentoInstrucaoSustarProtesto:
      return QStringLiteral("Recebimento de instrução para sustar protesto");
    case toRetornoProtestoSustado:
      return QStringLiteral("Protesto sustado");
    case toRetornoDebitoEmConta:
      return QStringLiteral("Debitado em conta");
    case toRetornoRecebimentoInstrucaoAlterarNomeSacado:
      return QStringLiteral("Recebimento de instrução para alterar nome do sacado");
    case toRetornoNomeSacadoAlterado:
      return QStringLiteral("Nome do sacado alterado");
    case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado:
      return QStringLiteral("Recebimento instrução para alterar endereço do sacado");
    case toRetornoEnderecoSacadoAlterado:
      return QStringLiteral("Endereço do sacado alterado");
    case toRetornoEncaminhadoACartorio:
      return QStringLiteral("Título encaminhado para cartório");
    case toRetornoRetiradoDeCartorio:
      return QStringLiteral("Título retirado do cartório");
    case toRetornoRecebimentoInstrucaoDispensarJuros:
      return QStringLiteral("Recebimento de instrucão para dispensar juros");
    case toRetornoJurosDispensados:
      return QStringLiteral("Juros dispensados");
    case toRetornoManutencaoTituloVencido:
      return QStringLiteral("Manutenção de título vencido");
    case toRetornoRecebimentoInstrucaoAlterarTipoCobranca:
      return QStringLiteral("Recebimento de instrução para alterar tipo de cobrança");
    case toRetornoTipoCobrancaAlterado:
      return QStringLiteral("Tipo de cobrança alterado");
    case toRetornoDespesasProtesto:
      return QStringLiteral("Despesas com protesto");
    case toRetornoDespesasSustacaoProtesto:
      return QStringLiteral("Despesas com sustação de protesto");
    case toRetornoProtestoOuSustacaoEstornado:
      return QStringLiteral("Protesto ou sustação estornado");
    case toRetornoDebitoTarifas:
      return QStringLiteral("Débito de tarifas");
    // This is a known value with its own text, distinct from the default below, which stands for
    // values that have no case here.
    case toRetornoOutrasOcorrencias:
      return QStringLiteral("Outra ocorrência de retorno");
    // A value added to the enum without a case here is reported as not identified. Because a
    // default exists, compilers do not warn about the missing case under the usual switch check.
    default:
      return QStringLiteral("Outra ocorrência não identificada");
  }
}

// In Qt formats MM is the month and mm the minutes, so the case matters. An invalid date gives an
// empty string, which leaves a report label without a value.
QString Data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
// A date and time as the platform writes one: the date alone when the time is midnight.
QString DataHora(const QDateTime& d) {
  // The validity test comes first so that an unset date and time goes through Data and yields
  // empty text instead of a stray time.
  if (!d.isValid() || d.time() == QTime(0, 0)) return Data(d.date());
  return Data(d.date()) + u' ' + d.time().toString(QStringLiteral("HH:mm:ss"));
}
QString Valor(money::Money v) { return v.formatted(); }
// Text made only of spaces counts as blank, so fixed-width fields filled with spaces print no line
// in the report.
bool Branco(const QString& s) { return s.trimmed().isEmpty(); }

// Appends the lines of one party, beneficiary or payer, to r. The document number is masked by the
// kind of person, and any other kind prints it as stored. The pointer cedente is null for the
// payer, which suppresses the beneficiary code line. Both p.Endereco and p.ContaBancaria are
// dereferenced directly, so they must be set.
void Parte(QStringList& r, const TqzPessoa& p, const TqzCedente* cedente) {
  switch (p.TipoInscricao) {
    case tiPessoaFisica:
      r << QStringLiteral(" Nome / CPF      : ") + p.Nome + QStringLiteral(" / ") +
               FormatarMascara(QStringLiteral("!###\\.###\\.###\\.###\\-##;0; "), p.NumeroCPFCGC);
      break;
    case tiPessoaJuridica:
      r << QStringLiteral(" Nome / CNPJ     : ") + p.Nome + QStringLiteral(" / ") +
               FormatarMascara(QStringLiteral("!##\\.###\\.###\\/####\\-##;0; "), p.NumeroCPFCGC);
      break;
    default:
      r << QStringLiteral(" Nome / Inscrição: ") + p.Nome + QStringLiteral(" / ") + p.NumeroCPFCGC;
  }
  // The parts are joined before the blank test, so one filled part is enough to print the whole
  // line. Empty parts still leave their separators in it.
  const TqzEndereco& e = *p.Endereco;
  // A postal code has eight digits: five, a dash and three.
  if (!Branco(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado.texto() +
              e.CEP.texto()))
    r << QStringLiteral(" Endereço        : ") + e.Rua + u' ' + e.Numero + u' ' + e.Complemento +
             QStringLiteral(" - ") + e.Bairro + QStringLiteral(" - ") + e.Cidade +
             QStringLiteral(" - ") + e.Estado.texto() + QStringLiteral(" - ") +
             FormatarMascara(QStringLiteral("#####\\-###;0; "), e.CEP.texto());
  // The bank's code alone decides whether the account line appears; an agency or account number
  // without a bank code is not printed.
  const TqzContaBancaria& c = *p.ContaBancaria;
  if (!c.Banco.Codigo().isEmpty())
    r << QStringLiteral(" Banco/Ag./Conta : ") + c.Banco.Codigo() + u'-' + c.Banco.Digito() +
             QStringLiteral(" - ") + c.Banco.Nome() + QStringLiteral(" / ") +
             c.CodigoAgencia.trimmed() + QStringLiteral(" / ") + c.NumeroConta.trimmed() + u'-' +
             c.DigitoConta.trimmed();
  // The code and its digit are tested together, so either one is enough for the line.
  if (cedente && !Branco(cedente->CodigoCedente + cedente->DigitoCodigoCedente))
    r << QStringLiteral(" Código cedente  : ") + cedente->CodigoCedente.trimmed() + u'-' +
             cedente->DigitoCodigoCedente.trimmed();
}

// The lines of a return must be records of a layout: a carriage return inside a line (a
// file whose records end in CR alone) or a line longer than any layout is refused, naming
// the line and the positions, before the file is taken for a short one.
void ConfereLinhas(const cnab::Linhas& linhas) {
  // i counts from zero while the messages count lines from one, hence i + 1 in both.
  for (size_t i = 0; i < linhas.size(); ++i) {
    const QByteArrayView l = linhas[i];
    // The CR test precedes the length test because records joined by CR alone would often exceed
    // 400 bytes and be reported as too long, hiding the real cause. With 240-byte records the
    // first CR is at index 240 and is reported as position 241.
    const qsizetype cr = l.indexOf('\r');
    if (cr >= 0)
      throw ErroCobranca(
          QStringLiteral("Linha %1 do arquivo: retorno de carro (CR) sem avanço de linha na "
                         "posição %2; os registros de um arquivo de retorno terminam em CRLF ou "
                         "LF")
              .arg(i + 1)
              .arg(cr + 1));
    // A line of exactly 400 passes. QString::arg replaces every occurrence of the lowest marker,
    // so the second arg fills both %2: a line of 444 reads as 444 characters, positions 401 to
    // 444.
    if (l.size() > 400)
      throw ErroCobranca(
          QStringLiteral("Linha %1 do arquivo: registro de %2 caracteres, além das 400 posições "
                         "do maior layout (posições 401 a %2)")
              .arg(i + 1)
              .arg(l.size()));
  }
}

}  // namespace

// Returns false only when the bank's writer or the file writing reports it; an empty collection or
// an unsupported bank throws ErroCobranca instead.
bool GerarRemessa(TqzCobranca& ACobranca) {
  // This must stay ahead of the bank lookup, which reads Titulos[0].
  if (ACobranca.Titulos.Count() == 0)
    throw ErroCobranca(QStringLiteral(
        "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
  // The caller's collection is changed here, before the bank is checked, so the new type remains
  // even if a later step throws. A test remittance keeps its type.
  if (ACobranca.TipoMovimento != tmRemessa && ACobranca.TipoMovimento != tmRemessaTeste)
    ACobranca.TipoMovimento = tmRemessa;
  // The first title's account picks the bank for the whole file, so the collection is expected to
  // hold titles of one bank.
  const QString codigo = Formatar(ACobranca.Titulos[0].Cedente.ContaBancaria->Banco.Codigo(), 3);
  // For code 104 the name looked up is TqzBanco104. A null result means that no rules are
  // registered under that name.
  const TqzRegrasBanco* regras = ProcurarRegrasBanco(QStringLiteral("TqzBanco") + codigo);
  if (!regras) throw ErroCobranca(ProcessamentoIndisponivel(codigo));
  // Tested before the byte writer is considered, so a bank must supply GerarRemessa even when its
  // file is made by GravarArquivoRemessa.
  if (!regras->GerarRemessa)
    throw ErroCobranca(
        QStringLiteral("A geração de arquivo remessa para o banco %1 não está disponível")
            .arg(codigo));
  // A bank that writes its file as bytes has its records written to the file as they
  // are made.
  if (regras->GravarArquivoRemessa)
    return cnab::gravarArquivo(ACobranca.NomeArquivo, [&](cnab::Gravacao& arquivo) {
      // The bank's result goes back to gravarArquivo, and what gravarArquivo returns becomes the
      // result of GerarRemessa.
      return regras->GravarArquivoRemessa(ACobranca, arquivo);
    });
  // For banks without a byte writer the records are gathered in memory first, and the file is
  // written only if the bank returns true.
  QStringList remessa;
  const bool gerado = regras->GerarRemessa(ACobranca, remessa);
  if (gerado) cnab::gravarRegistros(ACobranca.NomeArquivo, remessa);
  return gerado;
}

// Checks run from the outside in: the file exists, its lines are well formed, there are enough of
// them, the first record names a layout and a bank, and the bank has a reader. The final result is
// whatever that reader returns.
bool LerRetorno(TqzCobranca& ACobranca) {
  // Cleared before any check, so titles from an earlier load do not survive a missing, short or
  // refused file.
  ACobranca.Titulos.Clear();
  const QString& caminho = ACobranca.NomeArquivo;
  if (caminho.isEmpty() || !QFileInfo::exists(caminho))
    throw ErroCobranca(QStringLiteral("O arquivo %1 não foi localizado").arg(caminho));
  // The file's bytes stay whole while it is read: its lines are views into them.
  const QByteArray bytes = cnab::lerArquivo(caminho);
  // Empty lines at the end are dropped next so that they neither count toward the three-record
  // minimum nor reach the bank's reader. Empty lines between records stay.
  cnab::Linhas linhas = cnab::linhasDe(bytes);
  while (!linhas.empty() && linhas.back().isEmpty()) linhas.pop_back();
  ConfereLinhas(linhas);
  // A short file is no error: the titles are already cleared, but layout and movement type keep
  // their earlier values. Passing this test also guarantees that front() below has a line to
  // return.
  if (linhas.size() < 3) return false;

  const QByteArrayView primeira = linhas.front();
  QString codigo;
  // The length of the first record alone picks the layout, and it must match exactly: 240 or 400
  // bytes.
  if (primeira.size() == 240) {
    ACobranca.LayoutArquivo = laCNAB240;
    // Index 142 is position 143, where a CNAB240 file header carries 2 for a return and 1 for a
    // remittance. A remittance file opened by mistake stops here.
    if (primeira.at(142) != '2')
      throw ErroCobranca(
          caminho + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    codigo = QString::fromLatin1(primeira.first(3));
  } else if (primeira.size() == 400) {
    ACobranca.LayoutArquivo = laCNAB400;
    // The first 19 bytes must match exactly, including case. This also ensures that a remittance
    // header of the same length is refused.
    if (!primeira.startsWith("02RETORNO01COBRANCA"))
      throw ErroCobranca(
          caminho + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
    // Offset 76 is position 77, so the code is read from positions 77 to 79; the CNAB240 branch
    // reads it from positions 1 to 3.
    codigo = QString::fromLatin1(primeira.sliced(76, 3));
  } else {
    // The layout is stored before the throw, so the collection shows laOutro after this error.
    ACobranca.LayoutArquivo = laOutro;
    throw ErroCobranca(
        caminho +
        QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
  }

  // Set only once the header has been accepted, so a file refused above keeps the earlier movement
  // type, although LayoutArquivo has already changed.
  ACobranca.TipoMovimento = tmRetorno;
  const TqzRegrasBanco* regras = ProcurarRegrasBanco(QStringLiteral("TqzBanco") + codigo);
  if (!regras) throw ErroCobranca(ProcessamentoIndisponivel(codigo));
  // As in GerarRemessa, the text reader must be present even for a bank whose LerArquivoRetorno
  // does the work.
  if (!regras->LerRetorno)
    throw ErroCobranca(
        QStringLiteral("O processamento de arquivo retorno do banco %1 não está disponível")
            .arg(codigo));
  // A bank whose reader reads nothing says so: the file was not read.
  if (regras->LerArquivoRetorno) return regras->LerArquivoRetorno(ACobranca, linhas);
  QStringList textos;
  textos.reserve(qsizetype(linhas.size()));
  // Latin-1 maps each byte to exactly one character, so column positions in the text equal those
  // in the file. A multi-byte decoding could shift the fields.
  for (QByteArrayView l : linhas) textos.append(QString::fromLatin1(l));
  return regras->LerRetorno(ACobranca, textos);
}

// Builds a header block, then one block per title closed by a dashed line; a collection without
// titles gives the header alone. Optional fields are left out when blank, invalid or not above
// zero, while the document value is printed for each title.
QStringList GerarRelatorio(const TqzCobranca& c, const QDate& hoje) {
  const QString iguais(80, u'=');
  const QString tracos(80, u'-');
  QStringList r;
  r << iguais << QString() << QStringLiteral("Nome do arquivo  : ") + c.NomeArquivo
    << QStringLiteral("Número do arquivo: ") + QString::number(c.NumeroArquivo)
    << QStringLiteral("Data do arquivo  : ") + DataHora(c.DataArquivo);
  switch (c.LayoutArquivo) {
    case laCNAB240:
      r << QStringLiteral("Layout do arquivo: CNAB240");
      break;
    case laCNAB400:
      r << QStringLiteral("Layout do arquivo: CNAB400");
      break;
    default:
      r << QStringLiteral("Layout do arquivo: Outro");
  }
  switch (c.TipoMovimento) {
    case tmRemessa:
      r << QStringLiteral("Tipo de movimento: Remessa");
      break;
    case tmRetorno:
      r << QStringLiteral("Tipo de movimento: Retorno");
      break;
    case tmRemessaTeste:
      r << QStringLiteral("Tipo de movimento: Remessa - Teste");
      break;
    case tmRetornoTeste:
      r << QStringLiteral("Tipo de movimento: Retorno - Teste");
      break;
    default:
      r << QStringLiteral("Tipo de movimento: Outro");
  }
  r << QString() << iguais;

  // A default-constructed Money serves as the zero that optional amounts must exceed, so negative
  // amounts are left out too.
  const money::Money zero;
  for (int i = 0; i < c.Titulos.Count(); ++i) {
    const TqzTitulo& t = c.Titulos[i];
    r << QString() << QStringLiteral("Tipo ocorrência  : ") + TextoOcorrencia(t.TipoOcorrencia);
    if (!Branco(t.MotivoRejeicaoComando))
      r << QStringLiteral("Motivo rejeição  : ") + t.MotivoRejeicaoComando;
    if (!Branco(t.SeuNumero)) r << QStringLiteral("Seu número       : ") + t.SeuNumero;
    // The check digit is appended only when the beneficiary's account asks for it, and it is
    // computed for the date hoje, not for a date of the title.
    if (!Branco(t.NossoNumero))
      r << QStringLiteral("Nosso número     : ") + t.NossoNumero +
               (t.Cedente.ContaBancaria->ImprimirDigitoBoleto == 1
                    ? u'-' + t.DigitoNossoNumero(hoje)
                    : QString());
    if (!Branco(t.Carteira)) r << QStringLiteral("Carteira         : ") + t.Carteira;
    if (!Branco(t.NumeroDocumento)) r << QStringLiteral("Número documento : ") + t.NumeroDocumento;
    if (t.DataDocumento.isValid())
      r << QStringLiteral("Data documento   : ") + Data(t.DataDocumento);
    if (t.DataVencimento.isValid())
      r << QStringLiteral("Data vencimento  : ") + Data(t.DataVencimento);
    if (t.DataOcorrencia.isValid())
      r << QStringLiteral("Data ocorrência  : ") + Data(t.DataOcorrencia);
    if (t.DataCredito.isValid()) r << QStringLiteral("Data crédito     : ") + Data(t.DataCredito);
    r << QStringLiteral("Valor documento  : ") + Valor(t.ValorDocumento);
    if (t.ValorDespesaCobranca > zero)
      r << QStringLiteral("Despesa cobrança : ") + Valor(t.ValorDespesaCobranca);
    if (t.DataAbatimento.isValid())
      r << QStringLiteral("Abatimento até   : ") + Data(t.DataAbatimento);
    if (t.ValorAbatimento > zero)
      r << QStringLiteral("Valor abatimento : ") + Valor(t.ValorAbatimento);
    // With a date the amount is labelled as a daily value, without one as a plain value. The
    // stored amount is printed unchanged in both cases; no days are counted.
    if (t.ValorDesconto > zero) {
      if (t.DataDesconto.isValid())
        r << QStringLiteral("Desconto até     : ") + Data(t.DataDesconto)
          << QStringLiteral("Vr. desconto/dia : ") + Valor(t.ValorDesconto);
      else
        r << QStringLiteral("Valor desconto   : ") + Valor(t.ValorDesconto);
    }
    // Interest follows the same pattern as the discount: the date only adds a line and changes the
    // label.
    if (t.ValorMoraJuros > zero) {
      if (t.DataMoraJuros.isValid())
        r << QStringLiteral("Juros a partir de: ") + Data(t.DataMoraJuros)
          << QStringLiteral("Valor juros/dia  : ") + Valor(t.ValorMoraJuros);
      else
        r << QStringLiteral("Valor mora/juros : ") + Valor(t.ValorMoraJuros);
    }
    if (t.ValorOutrosCreditos > zero)
      r << QStringLiteral("Outros acréscimos: ") + Valor(t.ValorOutrosCreditos);
    if (t.ValorIOF > zero) r << QStringLiteral("Valor IOF        : ") + Valor(t.ValorIOF);
    // Shown only when a credit date exists. A document of 100.00 with a charge of 2.50, a discount
    // of 5.00 and interest of 1.00 gives 93.50. Discount and interest enter once, as stored, and
    // IOF takes no part.
    if (t.DataCredito.isValid())
      r << QStringLiteral("Valor do crédito : ") +
               Valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento -
                     t.ValorDesconto + t.ValorMoraJuros + t.ValorOutrosCreditos -
                     t.ValorOutrasDespesas);
    if (t.DataProtesto.isValid()) r << QStringLiteral("Protestar em     : ") + Data(t.DataProtesto);
    if (t.DataBaixa.isValid()) r << QStringLiteral("Baixar em        : ") + Data(t.DataBaixa);
    r << QStringLiteral("CEDENTE");
    Parte(r, t.Cedente, &t.Cedente);
    r << QStringLiteral("SACADO");
    Parte(r, t.Sacado, nullptr);
    // The instructions go in as a single list entry with line breaks inside, so one entry of the
    // result can span several printed lines.
    if (!Branco(t.Instrucoes.join(QString())))
      r << QStringLiteral("<INSTRUÇÕES>     :") << t.Instrucoes.join(u'\n');
    r << QString() << tracos;
  }
  return r;
}

}  // namespace cobranca
