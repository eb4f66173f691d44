/*
 * Writes and reads the collection files of bank 104 in the CNAB240 and CNAB400 layouts. On the way
 * out, LayoutArquivo picks the writer, which takes the header data from the first title and then
 * sends each title's fields, in position order, through cnab::Linha into the Gravacao. On the way
 * in, the length of the first line picks the reader, which checks the header, views the lines as
 * cnab::Registro and builds the titles aside before handing them over to ACobranca.Titulos. Both
 * directions share the bank code constant, and data they cannot accept ends in an exception. The
 * entry points at the end offer the same work on a Gravacao, on bytes or on texts.
 */
#include "bank_slips/rules/ArquivosCaixa.h"

#include "bank_slips/rules/ArquivosComuns.h"

namespace cobranca::arquivos {

namespace {

// Both the value written into the records' bank fields and the one a return file's header must
// carry; kNome appears only in messages.
const QString kCodigo = QStringLiteral("104");
const QString kNome = QStringLiteral("Caixa Econ. Federal");

// Gives the two digits that segments P and Q of a title both carry at 16-17. An occurrence without
// a code here raises instead of falling back to a default, so a command the layout has no code for
// cannot go out as another one.
QString CodigoMovimento240(const TqzTitulo& t) {
  switch (t.TipoOcorrencia) {
    case toRemessaRegistrar:
      return QStringLiteral("01");
    case toRemessaBaixar:
      return QStringLiteral("02");
    case toRemessaConcederAbatimento:
      return QStringLiteral("04");
    case toRemessaCancelarAbatimento:
      return QStringLiteral("05");
    case toRemessaAlterarVencimento:
      return QStringLiteral("06");
    case toRemessaConcederDesconto:
      return QStringLiteral("07");
    case toRemessaCancelarDesconto:
      return QStringLiteral("08");
    case toRemessaProtestar:
      return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto:
      return QStringLiteral("10");
    // Both are the bank's "other data changed"; the segments say which.
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado:
      return QStringLiteral("31");
    default:
      throw ErroCobranca(
          QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
              .arg(t.NossoNumero, t.SeuNumero));
  }
}

// Unlike the movement code, a document kind that is not listed does not stop the file: it goes out
// as "99". A new kind therefore needs its own case here to be told apart at the bank.
QString CodigoEspecie240(TEspecieDocumento e) {
  switch (e) {
    case edCheque:
      return QStringLiteral("01");
    case edDuplicataMercantil:
      return QStringLiteral("02");
    case edDuplicataMercantialIndicacao:
      return QStringLiteral("03");
    case edDuplicataServico:
      return QStringLiteral("04");
    case edDuplicataServicoIndicacao:
      return QStringLiteral("05");
    case edDuplicataRural:
      return QStringLiteral("06");
    case edLetraCambio:
      return QStringLiteral("07");
    case edNotaCreditoComercial:
      return QStringLiteral("08");
    case edNotaCreditoExportacao:
      return QStringLiteral("09");
    case edNotaCreditoIndustrial:
      return QStringLiteral("10");
    case edNotaCreditoRural:
      return QStringLiteral("11");
    case edNotaPromissoria:
      return QStringLiteral("12");
    case edNotaPromissoriaRural:
      return QStringLiteral("13");
    case edTriplicataMercantil:
      return QStringLiteral("14");
    case edTriplicataServico:
      return QStringLiteral("15");
    case edNotaSeguro:
      return QStringLiteral("16");
    case edRecibo:
      return QStringLiteral("17");
    case edFatura:
      return QStringLiteral("18");
    case edNotaDebito:
      return QStringLiteral("19");
    case edApoliceSeguro:
      return QStringLiteral("20");
    case edMensalidadeEscolar:
      return QStringLiteral("21");
    case edParcelaConsorcio:
      return QStringLiteral("22");
    default:
      return QStringLiteral("99");
  }
}

// The two characters fill positions 61-62 of segment P together, as one fixed text. Values other
// than the three listed give "52".
QString EmissaoBoleto(TEmissaoBoleto e) {
  switch (e) {
    case ebBancoEmite:
      return QStringLiteral("11");
    case ebClienteEmite:
      return QStringLiteral("22");
    case ebBancoReemite:
      return QStringLiteral("41");
    default:
      return QStringLiteral("52");
  }
}

// For position 18 of the two CNAB240 headers. The three inscription functions agree on person and
// company but not on the rest: "3" here, "9" in segment Q, "03" in CNAB400, so one cannot stand in
// for another.
QString InscricaoCabecalho(TTipoInscricao t) {
  return t == tiPessoaFisica     ? QStringLiteral("1")
         : t == tiPessoaJuridica ? QStringLiteral("2")
                                 : QStringLiteral("3");
}
// For position 18 of segment Q, where the remaining types are "9".
QString InscricaoSacado240(TTipoInscricao t) {
  return t == tiPessoaFisica     ? QStringLiteral("1")
         : t == tiPessoaJuridica ? QStringLiteral("2")
                                 : QStringLiteral("9");
}
// Two digits wide, because CNAB400 gives the type two positions, for the beneficiary (2-3) as well
// as for the payer (219-220).
QString Inscricao400(TTipoInscricao t) {
  return t == tiPessoaFisica     ? QStringLiteral("01")
         : t == tiPessoaJuridica ? QStringLiteral("02")
                                 : QStringLiteral("03");
}

// Street, number and complement, joined in a text kept from one title to the next.
QStringView Endereco(const TqzEndereco& e, QString& texto) {
  // The answer is a view into `texto`, so it holds only until the next call with the same text;
  // the callers use it up within the record being written. Both separating blanks are appended
  // even when a part is empty: "Rua A", "10" and no complement give "Rua A 10 ", and the extra
  // blank merges into the field's blank filling.
  texto.resize(0);
  texto.append(e.Rua).append(u' ').append(e.Numero).append(u' ').append(e.Complemento);
  return texto;
}

// The check digit of agency and account that the headers and segment P carry.
QString DigitoAgenciaConta(const TqzContaBancaria& c) {
  // Agency and account are fitted to 5 and 12 characters first, the widths of their fields in the
  // records, so the digit is taken over 17 characters and not over the values as typed.
  return Modulo11(F(c.CodigoAgencia, 5) + F(c.NumeroConta, 12), 9);
}

// Days from the due date to a later protest or write-off date (a date not set counts as
// the day before every date, as the bank's "no instruction" codes read it).
qint64 DiasDepois(const QDate& vencimento, const QDate& data) {
  // Due 10 March and protest 15 March give 5. A protest date not set gives a large negative number
  // and two unset dates give 0, both of which the caller reads as "no instruction". A protest date
  // without a due date gives tens of thousands of days, which the two-digit field then refuses.
  static const QDate zero(1899, 12, 30);
  return (vencimento.isValid() ? vencimento : zero).daysTo(data.isValid() ? data : zero);
}

// Called for the first title before the headers are filled from it, and again for each title in
// the loop, so a title of another bank stops the file wherever it stands in the list.
void ConfereBanco240(const TqzTitulo& t) {
  if (!DoBanco(t, kCodigo))
    throw ErroCobranca(QStringLiteral("O título (Nosso Número: %1) não pertence ao banco %2 (%3)")
                           .arg(t.NossoNumero, kCodigo, kNome));
}

// Writes the file header, one batch header, segments P and Q for each title, the batch trailer and
// the file trailer. `arquivo` must come in empty, because the trailers take their counts from its
// record counter. A refusal can come after some records were made, so the caller must discard what
// `arquivo` holds when this raises. Each title needs its account and its payer's address set: both
// are dereferenced.
bool GerarRemessaCNAB240(TqzCobranca& ACobranca, cnab::Gravacao& arquivo) {
  const TqzTituloList& titulos = ACobranca.Titulos;
  if (titulos.Count() == 0) throw ErroCobranca(QStringLiteral("Não há títulos para gerar remessa"));
  // Must come before the headers, which take beneficiary and account from this title alone.
  ConfereBanco240(titulos[0]);
  const TqzCedente& ced = titulos[0].Cedente;
  const TqzContaBancaria& conta = *ced.ContaBancaria;
  const QString dv = DigitoAgenciaConta(conta);
  const qint64 numeroArquivo = ACobranca.NumeroArquivo;
  const TqzTitulo* const dono = nullptr;  // the file header and trailers

  // Two segments a title plus two headers and two trailers: 3 titles make 2 * 3 + 4 = 10 records.
  arquivo.reservar(2 * titulos.Count() + 4, 240);
  // The calls must stay in position order without gaps, since each field has to start right after
  // the last one; a skipped position is a std::logic_error. The "1" at 143 marks a file going to
  // the bank, where the return reader below demands "2". Check digits go through `numero`, so an
  // empty one becomes "0". The file number has 6 positions here, fewer than in the batch header,
  // so this field sets its limit: 1000000 is refused.
  cnab::Linha(arquivo, 240, dono)
      .fixo(1, 3, kCodigo)
      .fixo(4, 7, QStringLiteral("0000"))
      .fixo(8, 8, QStringLiteral("0"))
      .brancos(9, 17)
      .fixo(18, 18, InscricaoCabecalho(ced.TipoInscricao))
      .numero(19, 32, ced.NumeroCPFCGC, QStringLiteral("o CPF/CNPJ do cedente"))
      .numero(33, 48, ced.CodigoCedente, QStringLiteral("o código do cedente"))
      .brancos(49, 52)
      .numero(53, 57, conta.CodigoAgencia, QStringLiteral("a agência"))
      .numero(58, 58, conta.DigitoAgencia, QStringLiteral("o dígito da agência"))
      .numero(59, 70, conta.NumeroConta, QStringLiteral("a conta"))
      .numero(71, 71, conta.DigitoConta, QStringLiteral("o dígito da conta"))
      .fixo(72, 72, dv)
      .texto(73, 102, ced.Nome)
      .texto(103, 132, QStringLiteral("CAIXA ECONOMICA FEDERAL"))
      .brancos(133, 142)
      .fixo(143, 143, QStringLiteral("1"))
      .data8(144, ACobranca.DataArquivo.date())
      .hora6(152, ACobranca.DataArquivo.time())
      .numero(158, 163, numeroArquivo, QStringLiteral("o número do arquivo"))
      .fixo(164, 166, QStringLiteral("030"))
      .zeros(167, 171)
      .brancos(172, 191)
      // The bank takes a file for production only when it says so.
      .texto(192, 211,
             ACobranca.TipoMovimento == tmRemessaTeste ? QStringLiteral("REMESSA-TESTE")
                                                       : QStringLiteral("REMESSA-PRODUCAO"))
      .brancos(212, 240)
      .fim();
  // Repeats the beneficiary and account of the file header, but the tax id takes 15 positions
  // instead of 14, so the fields from there to the name sit one place further right. File number
  // and date stand at 184 and 192, the same places from which the return reader takes them.
  cnab::Linha(arquivo, 240, dono)
      .fixo(1, 3, kCodigo)
      .fixo(4, 7, QStringLiteral("0001"))
      .fixo(8, 8, QStringLiteral("1"))
      .fixo(9, 9, QStringLiteral("R"))
      .fixo(10, 11, QStringLiteral("01"))
      .fixo(12, 13, QStringLiteral("00"))
      .fixo(14, 16, QStringLiteral("020"))
      .brancos(17, 17)
      .fixo(18, 18, InscricaoCabecalho(ced.TipoInscricao))
      .numero(19, 33, ced.NumeroCPFCGC, QStringLiteral("o CPF/CNPJ do cedente"))
      .numero(34, 49, ced.CodigoCedente, QStringLiteral("o código do cedente"))
      .brancos(50, 53)
      .numero(54, 58, conta.CodigoAgencia, QStringLiteral("a agência"))
      .numero(59, 59, conta.DigitoAgencia, QStringLiteral("o dígito da agência"))
      .numero(60, 71, conta.NumeroConta, QStringLiteral("a conta"))
      .numero(72, 72, conta.DigitoConta, QStringLiteral("o dígito da conta"))
      .fixo(73, 73, dv)
      .texto(74, 103, ced.Nome)
      .brancos(104, 183)
      .numero(184, 191, numeroArquivo, QStringLiteral("o número do arquivo"))
      .data8(192, ACobranca.DataArquivo.date())
      .brancos(200, 240)
      .fim();

  // Kept outside the loop so that the address text is reused from title to title.
  QString endereco;
  money::Money total;
  for (int i = 0; i < titulos.Count(); ++i) {
    const TqzTitulo& t = titulos[i];
    ConfereBanco240(t);
    // Adds up the titles whatever their command, a write-off as much as a registration, because
    // the batch trailer states the total beside the count of all titles.
    total = total + t.ValorDocumento;
    const TqzContaBancaria& c = *t.Cedente.ContaBancaria;
    // Hides the outer null `dono` within the loop, so that a value refused in segment P or Q is
    // reported with this title. The trailers after the loop see the null one again.
    const TqzTitulo* const dono = &t;
    // Worked out before the title's first record is begun, so an unsupported occurrence raises
    // between records and not in the middle of one.
    const QString movimento = CodigoMovimento240(t);
    // Only an amount above zero counts as interest, and likewise for the discount. Otherwise the
    // code says none, and date and amount are written as zeros even when the title has a date.
    const bool juros = t.ValorMoraJuros > money::Money();
    const bool desconto = t.ValorDesconto > money::Money();
    const qint64 diasProtesto = DiasDepois(t.DataVencimento, t.DataProtesto);
    const qint64 diasBaixa = DiasDepois(t.DataVencimento, t.DataBaixa);
    // Segment P is the odd record of the pair: title 0 has numbers 1 and 2, title 1 has 3 and 4.
    // With 5 digits for the number, the 50,000th title would need 100000 for its segment Q and is
    // refused. SeuNumero goes out twice and must fit the narrower field, 11 characters at 63-73,
    // although 196-220 has room for 25. A protest 5 days after the due date writes "1" and "05",
    // none writes "3" and "00", and 100 days are refused.
    cnab::Linha(arquivo, 240, dono)
        .fixo(1, 3, kCodigo)
        .fixo(4, 7, QStringLiteral("0001"))
        .fixo(8, 8, QStringLiteral("3"))
        .numero(9, 13, qint64(2 * i + 1), QStringLiteral("o número do registro"))
        .fixo(14, 14, QStringLiteral("P"))
        .brancos(15, 15)
        .fixo(16, 17, movimento)
        .numero(18, 22, c.CodigoAgencia, QStringLiteral("a agência"))
        .numero(23, 23, c.DigitoAgencia, QStringLiteral("o dígito da agência"))
        .numero(24, 35, c.NumeroConta, QStringLiteral("a conta"))
        .numero(36, 36, c.DigitoConta, QStringLiteral("o dígito da conta"))
        .fixo(37, 37, DigitoAgenciaConta(c))
        // Numbers of the bank's own use: zeros.
        .zeros(38, 40)
        // The whole 17-digit our number of the slip: its wallet and emission at 41-42, its
        // 15-digit sequence at 43-57.
        .numero(41, 57, t.NossoNumero, QStringLiteral("o nosso número"))
        .fixo(58, 60, QStringLiteral("111"))
        .fixo(61, 62, EmissaoBoleto(t.EmissaoBoleto))
        .numero(63, 73, t.SeuNumero, QStringLiteral("o seu número"))
        .brancos(74, 77)
        .data8(78, t.DataVencimento)
        .valor(86, 100, t.ValorDocumento, QStringLiteral("o valor do documento"))
        .zeros(101, 105)
        .brancos(106, 106)
        .fixo(107, 108, CodigoEspecie240(t.EspecieDocumento))
        .fixo(109, 109, t.AceiteDocumento == adSim ? QStringLiteral("A") : QStringLiteral("N"))
        .data8(110, t.DataDocumento)
        // Interest per day, or "3" exempt.
        .fixo(118, 118, juros ? QStringLiteral("1") : QStringLiteral("3"))
        .data8(119, juros ? t.DataMoraJuros : QDate())
        .valor(127, 141, juros ? t.ValorMoraJuros : money::Money(),
               QStringLiteral("o valor de juros"))
        .fixo(142, 142, desconto ? QStringLiteral("1") : QStringLiteral("0"))
        .data8(143, desconto ? t.DataDesconto : QDate())
        .valor(151, 165, desconto ? t.ValorDesconto : money::Money(),
               QStringLiteral("o valor do desconto"))
        .valor(166, 180, t.ValorIOF, QStringLiteral("o valor do IOF"))
        .valor(181, 195, t.ValorAbatimento, QStringLiteral("o valor do abatimento"))
        .codigo(196, 220, t.SeuNumero, QStringLiteral("o seu número"))
        .fixo(221, 221, diasProtesto <= 0 ? QStringLiteral("3") : QStringLiteral("1"))
        .numero(222, 223, diasProtesto <= 0 ? QString() : QString::number(diasProtesto),
                QStringLiteral("o prazo de protesto em dias"))
        .fixo(224, 224, diasBaixa <= 0 ? QStringLiteral("2") : QStringLiteral("1"))
        .numero(225, 227, diasBaixa <= 0 ? QString() : QString::number(diasBaixa),
                QStringLiteral("o prazo de baixa em dias"))
        .fixo(228, 229, QStringLiteral("09"))
        // The credit operation's contract number (none): zeros.
        .zeros(230, 239)
        .brancos(240, 240)
        .fim();
    const TqzPessoa& sac = t.Sacado;
    // Segment Q must directly follow its P with the next number and the same movement code. The
    // joined address is cut at 40 characters, so a long street costs the complement first. The
    // postal code is aligned left and filled with zeros on the right: "12345" becomes "12345000",
    // where `numero` would have moved the digits.
    cnab::Linha(arquivo, 240, dono)
        .fixo(1, 3, kCodigo)
        .fixo(4, 7, QStringLiteral("0001"))
        .fixo(8, 8, QStringLiteral("3"))
        .numero(9, 13, qint64(2 * i + 2), QStringLiteral("o número do registro"))
        .fixo(14, 14, QStringLiteral("Q"))
        .brancos(15, 15)
        .fixo(16, 17, movimento)
        .fixo(18, 18, InscricaoSacado240(sac.TipoInscricao))
        .numero(19, 33, sac.NumeroCPFCGC, QStringLiteral("o CPF/CNPJ do sacado"))
        .texto(34, 73, sac.Nome)
        .texto(74, 113, Endereco(*sac.Endereco, endereco))
        .texto(114, 128, sac.Endereco->Bairro)
        .codigo(129, 136, sac.Endereco->CEP.texto(), QStringLiteral("o CEP do sacado"), u'0')
        .texto(137, 151, sac.Endereco->Cidade)
        .textoDireita(152, 153, sac.Endereco->Estado.texto())
        .fixo(154, 154, QStringLiteral("0"))
        .zeros(155, 169)
        .brancos(170, 209)
        // The correspondent bank's code (none): zeros.
        .zeros(210, 212)
        .brancos(213, 240)
        .fim();
  }
  // The counter still includes the file header, which is outside the batch, and not yet this
  // trailer, which is inside it; the two cancel out. For 3 titles, 1 + 1 + 6 = 8 records have
  // ended, and the batch also has 8: its header, 6 segments and this trailer.
  cnab::Linha(arquivo, 240, dono)
      .fixo(1, 3, kCodigo)
      .fixo(4, 7, QStringLiteral("0001"))
      .fixo(8, 8, QStringLiteral("5"))
      .brancos(9, 17)
      .numero(18, 23, qint64(arquivo.registros()), QStringLiteral("o número de registros do lote"))
      // Every title of the batch is of simple collection: their count and total.
      .numero(24, 29, qint64(titulos.Count()), QStringLiteral("o número de títulos do lote"))
      .valor(30, 46, total, QStringLiteral("o valor total dos títulos do lote"))
      .brancos(47, 69)
      .zeros(70, 75)
      .zeros(76, 92)
      .brancos(93, 240)
      .fim();
  // Here the whole file counts, so this record itself is added: for 3 titles, 9 records have ended
  // and the field says 10. The "000001" is the number of batches, as a single one is written.
  cnab::Linha(arquivo, 240, dono)
      .fixo(1, 3, kCodigo)
      .fixo(4, 7, QStringLiteral("9999"))
      .fixo(8, 8, QStringLiteral("9"))
      .brancos(9, 17)
      .fixo(18, 23, QStringLiteral("000001"))
      .numero(24, 29, qint64(arquivo.registros() + 1),
              QStringLiteral("o número de registros do arquivo"))
      .brancos(30, 240)
      .fim();
  return true;
}

// Writes a header, one record for each title and a trailer, numbered through the file at 395-400.
// The header is made before the titles are checked, so here too a refusal may leave records in
// `arquivo` that the caller must discard.
bool GerarRemessaCNAB400(TqzCobranca& ACobranca, cnab::Gravacao& arquivo) {
  const TqzTituloList& titulos = ACobranca.Titulos;
  // An empty list has to be refused at this point, as the next lines read titulos[0].
  if (titulos.Count() == 0) SemTitulos();
  const TqzCedente& ced = titulos[0].Cedente;
  const TqzContaBancaria& conta = *ced.ContaBancaria;
  arquivo.reservar(titulos.Count() + 2, 400);
  // The bank code at 77-79 comes from the first title's account; the loop then checks that title,
  // like the others, against bank 104. The account digit goes through `codigo`, so an empty one
  // stays blank here, while CNAB240 writes "0". The file number has 5 positions, one fewer than in
  // the CNAB240 file header.
  cnab::Linha(arquivo, 400, nullptr)
      .fixo(1, 11, QStringLiteral("01REMESSA01"))
      .texto(12, 26, QStringLiteral("COBRANCA"))
      .numero(27, 30, conta.CodigoAgencia, QStringLiteral("a agência"))
      .numero(31, 41, conta.NumeroConta, QStringLiteral("a conta"))
      .codigo(42, 42, conta.DigitoConta, QStringLiteral("o dígito da conta"))
      .brancos(43, 46)
      .texto(47, 76, ced.Nome)
      .numero(77, 79, conta.Banco.Codigo(), QStringLiteral("o banco"))
      .texto(80, 94, QStringLiteral("C ECON FEDERAL"))
      .data6(95, ACobranca.DataArquivo.date())
      .brancos(101, 389)
      .numero(390, 394, qint64(ACobranca.NumeroArquivo), QStringLiteral("o número do arquivo"))
      .fixo(395, 400, QStringLiteral("000001"))
      .fim();
  QString endereco;
  for (int i = 0; i < titulos.Count(); ++i) {
    const TqzTitulo& t = titulos[i];
    if (!DoBanco(t, kCodigo))
      throw ErroCobranca(
          QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(kCodigo, kNome));
    // This layout registers titles only: any other command would reach the bank as a
    // registration.
    if (t.TipoOcorrencia != toRemessaRegistrar)
      throw ErroCobranca(
          QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
              .arg(t.NossoNumero, t.SeuNumero));
    // The account is the title's own, not the header's, so one file can carry titles of several
    // accounts of the bank.
    const TqzContaBancaria& c = *t.Cedente.ContaBancaria;
    const TqzPessoa& sac = t.Sacado;
    const QString instrucoes =
        t.Instrucoes.isEmpty() ? QString()
                               : t.Instrucoes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // The "01" at 109-110 is the registration command and holds only because of the occurrence
    // check above. SeuNumero is written at 38-62 and again at 111-120, so more than 10 characters
    // are refused despite the wider first field. The our number likewise has 10 positions, leading
    // zeros not counted, with its digit apart at 73. The header is record 1, so title i is record
    // i + 2.
    cnab::Linha(arquivo, 400, &t)
        .fixo(1, 1, QStringLiteral("1"))
        .fixo(2, 3, Inscricao400(t.Cedente.TipoInscricao))
        .numero(4, 17, t.Cedente.NumeroCPFCGC, QStringLiteral("o CPF/CNPJ do cedente"))
        .numero(18, 21, c.CodigoAgencia, QStringLiteral("a agência"))
        .numero(22, 32, c.NumeroConta, QStringLiteral("a conta"))
        .codigo(33, 33, c.DigitoConta, QStringLiteral("o dígito da conta"))
        .brancos(34, 35)
        .fixo(36, 37, QStringLiteral("00"))
        .codigo(38, 62, t.SeuNumero, QStringLiteral("o seu número"))
        .numero(63, 72, t.NossoNumero, QStringLiteral("o nosso número"))
        .numero(73, 73, t.DigitoNossoNumero(), QStringLiteral("o dígito do nosso número"))
        .brancos(74, 76)
        .texto(77, 106, instrucoes)
        .numero(107, 108, t.Carteira, QStringLiteral("a carteira"))
        .fixo(109, 110, QStringLiteral("01"))
        .codigo(111, 120, t.SeuNumero, QStringLiteral("o seu número"))
        .data6(121, t.DataVencimento)
        .valor(127, 139, t.ValorDocumento, QStringLiteral("o valor do documento"))
        .fixo(140, 142, kCodigo)
        .zeros(143, 147)
        .fixo(148, 149, QStringLiteral("09"))
        .fixo(150, 150, QStringLiteral("N"))
        .data6(151, t.DataDocumento)
        .brancos(157, 160)
        .zeros(161, 218)
        .fixo(219, 220, Inscricao400(sac.TipoInscricao))
        .numero(221, 234, sac.NumeroCPFCGC, QStringLiteral("o CPF/CNPJ do sacado"))
        .texto(235, 274, sac.Nome)
        .texto(275, 314, Endereco(*sac.Endereco, endereco))
        .texto(315, 326, sac.Endereco->Bairro)
        .codigo(327, 334, sac.Endereco->CEP.texto(), QStringLiteral("o CEP do sacado"), u'0')
        .texto(335, 349, sac.Endereco->Cidade)
        .textoDireita(350, 351, sac.Endereco->Estado.texto())
        .zeros(352, 367)
        .brancos(368, 389)
        .fixo(390, 394, QStringLiteral("00001"))
        .numero(395, 400, qint64(i + 2), QStringLiteral("o número do registro"))
        .fim();
  }
  // The last title has number Count() + 1, so the trailer follows with Count() + 2: 5 for 3
  // titles.
  cnab::Linha(arquivo, 400, nullptr)
      .fixo(1, 1, QStringLiteral("9"))
      .brancos(2, 394)
      .numero(395, 400, qint64(titulos.Count() + 2), QStringLiteral("o número do registro"))
      .fim();
  return true;
}

// Compares the characters as they stand in the file, so the caller passes the codes in its
// layout's width: "1" and "2", or "01" and "02". Blanks or another code give tiOutro, not an
// error.
TTipoInscricao InscricaoLida(const QString& s, const QString& pf, const QString& pj) {
  return s == pf ? tiPessoaFisica : s == pj ? tiPessoaJuridica : tiOutro;
}

// Codes without a case become toRetornoOutrasOcorrencias, so a code not known here does not stop
// the reading. Where several codes share a result, as 6 and 17 do, the title no longer tells which
// one came, because the readers keep only the result.
TTipoOcorrencia Ocorrencia240(qint64 codigo) {
  switch (codigo) {
    case 2:
      return toRetornoRegistroConfirmado;
    case 3:
    case 30:
      return toRetornoRegistroRecusado;
    case 6:
    case 17:
      return toRetornoLiquidado;
    case 9:
      return toRetornoBaixado;
    case 12:
      return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13:
      return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14:
      return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19:
      return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
      return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23:
      return toRetornoEncaminhadoACartorio;
    case 24:
      return toRetornoRetiradoDeCartorio;
    case 25:
      return toRetornoProtestado;
    case 26:
      return toRetornoComandoRecusado;
    case 27:
      return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28:
      return toRetornoDebitoTarifas;
    case 36:
      return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37:
      return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43:
      return toRetornoProtestoOuSustacaoEstornado;
    case 44:
      return toRetornoBaixaOuLiquidacaoEstornada;
    case 45:
      return toRetornoDadosAlterados;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

// Not interchangeable with the CNAB240 table, as the same number means different things: 2 is a
// confirmed registration there and a write-off here, 3 a refused registration there and an
// abatement granted here.
TTipoOcorrencia Ocorrencia400(qint64 codigo) {
  switch (codigo) {
    case 1:
      return toRetornoRegistroConfirmado;
    case 2:
    case 23:
    case 24:
      return toRetornoBaixado;
    case 3:
      return toRetornoAbatimentoConcedido;
    case 4:
      return toRetornoAbatimentoCancelado;
    case 5:
      return toRetornoVencimentoAlterado;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 30:
      return toRetornoDadosAlterados;
    case 20:
      return toRetornoTituloEmSer;
    case 21:
    case 22:
      return toRetornoLiquidado;
    case 25:
      return toRetornoProtestado;
    case 26:
      return toRetornoEncaminhadoACartorio;
    case 27:
      return toRetornoProtestoSustado;
    case 28:
    case 29:
      return toRetornoProtestoOuSustacaoEstornado;
    case 31:
    case 32:
      return toRetornoDebitoTarifas;
    case 33:
      return toRetornoBaixaOuLiquidacaoEstornada;
    case 99:
      return toRetornoRegistroRecusado;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

// The record type stands at position 8 in CNAB240, where "9" is the file trailer and "5" the batch
// trailer; CNAB400 has it at position 1. Both tests are handed to RegistrosRetorno to recognise
// the file's last record.
bool TrailerArquivo240(const cnab::Registro& r) { return r.caractere(8) == u'9'; }
bool Trailer400(const cnab::Registro& r) { return r.caractere(1) == u'9'; }

// Reads a batch of T segments, each with an optional U segment after it. On an error the title
// list stays empty, since the titles are handed over only at the end, and DataArquivo and
// NumeroArquivo keep their old values; LayoutArquivo is already changed by then.
bool LerRetornoCNAB240(TqzCobranca& ACobranca, const cnab::Linhas& Retorno) {
  ACobranca.Titulos.Clear();
  if (Retorno.empty()) RetornoVazio();
  // Must come before the header tests, which index straight into the line.
  if (Retorno[0].size() != 240) {
    ACobranca.LayoutArquivo = laOutro;
    throw ErroCobranca(
        QStringLiteral("Tamanho de registro diferente de 240 bytes. Tamanho = %1 bytes")
            .arg(Retorno[0].size()));
  }
  ACobranca.LayoutArquivo = laCNAB240;
  const QByteArrayView cab = Retorno[0];
  // Index 142 counts from 0 and is position 143 of the layout. The header tests on the raw line
  // count from 0; the Registro calls further down count from 1.
  if (cab.at(142) != '2')
    throw ErroCobranca(
        ACobranca.NomeArquivo +
        QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
  if (cnab::meio(cab, 0, 3) != kCodigo)
    throw ErroCobranca(
        QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(kCodigo, kNome));
  if (cab.at(7) != '0')
    throw ErroCobranca(
        QStringLiteral("Este não é um registro HEADER válido para arquivo de retorno de cobrança "
                       "com layout CNAB240"));
  const std::vector<cnab::Registro> registros = RegistrosRetorno(Retorno, 240, TrailerArquivo240);
  const size_t n = registros.size();
  // Two headers and two trailers are the least a file can have. Testing n < 4 first also keeps n -
  // 2 from wrapping around, as size_t is unsigned, and the loop below relies on the same
  // guarantee.
  if (n < 4 || registros[n - 2].caractere(8) != u'5')
    registros.back().falha(QStringLiteral(
        "o arquivo não termina com o trailer do lote e o do arquivo; o arquivo está incompleto"));
  const cnab::Registro& h = registros[0];
  const cnab::Registro& lote = registros[1];
  if (lote.campo(9, 11) != QLatin1String("T01"))
    throw ErroCobranca(QStringLiteral("Este não é um lote de retorno de cobrança"));
  // Date and file number come from the batch header, not from the file header. A blank number
  // reads as 0, and a date of zeros as no date.
  const QDate data = lote.data8(192);
  const int numero = int(lote.inteiroOu(184, 191, 0));

  TqzBanco bancoLido;
  bancoLido.setCodigo(h.campo(1, 3));
  const TTipoInscricao inscricaoCedente =
      InscricaoLida(h.campo(18, 18), QStringLiteral("1"), QStringLiteral("2"));
  const QString cpfCedente = h.campo(19, 32);
  const QString codigoCedente = h.campo(33, 48);
  const QString agencia = h.campo(53, 57);
  const QString digitoAgencia = h.campo(58, 58);
  const QString numeroConta = h.campo(59, 70);
  const QString digitoConta = h.campo(71, 71);
  const QString nomeCedente = h.aparado(73, 102);
  // A title takes at least one record, so the number of records is an upper bound for the titles.
  TitulosLidos lidos(registros.size());
  ContasLidas contas;  // the header's account, one for every title
  // Starts after the two headers and stops before the two trailers: with 8 records, indexes 2 to 5
  // are read, room for two T and U pairs.
  size_t i = 2;
  while (i < n - 2) {
    // Skips whatever is not a T segment, including a U that does not follow a T, since a U is only
    // read together with the T before it.
    if (registros[i].caractere(14) != u'T') {
      ++i;
      continue;
    }
    // Each title starts afresh from the file header: nothing of the title before it.
    TqzTitulo& t = lidos.Novo();
    TqzCedente& ced = t.Cedente;
    ced.TipoInscricao = inscricaoCedente;
    ced.NumeroCPFCGC = cpfCedente;
    ced.CodigoCedente = codigoCedente;
    // The test accepts any account because all titles of this layout take theirs from the file
    // header; the second function fills in the header's values.
    contas.Dar(
        t, [](const TqzContaBancaria&) { return true; },
        [&](TqzContaBancaria& conta) {
          conta.Banco = bancoLido;
          conta.CodigoAgencia = agencia;
          conta.DigitoAgencia = digitoAgencia;
          conta.NumeroConta = numeroConta;
          conta.DigitoConta = digitoConta;
        });
    ced.Nome = nomeCedente;

    // Moves past the T at once, so that registros[i] below is the record after it. Amounts are
    // whole cents: "000000000012345" at 82-96 is 12345 cents.
    const cnab::Registro& r = registros[i++];
    t.TipoOcorrencia = Ocorrencia240(r.inteiro(16, 17));
    t.NossoNumero = r.aparado(41, 57);
    t.SeuNumero = r.aparado(59, 69);
    t.DataVencimento = r.data8(74);
    t.ValorDocumento = money::Money(r.centavos(82, 96));
    t.Sacado.TipoInscricao =
        InscricaoLida(r.campo(133, 133), QStringLiteral("1"), QStringLiteral("2"));
    t.Sacado.NumeroCPFCGC = r.campo(134, 148);
    t.Sacado.Nome = r.aparado(149, 188);
    t.ValorDespesaCobranca = money::Money(r.centavos(199, 213));
    t.MotivoRejeicaoComando = r.aparado(214, 223);

    // The U segment may be absent, and then the amounts and the credit date stay as the new title
    // had them. The bound is tested again because `i` has moved on and may now stand at the batch
    // trailer.
    if (i < n - 2 && registros[i].caractere(14) == u'U') {
      const cnab::Registro& u = registros[i++];
      t.ValorMoraJuros = money::Money(u.centavos(18, 32));
      t.ValorDesconto = money::Money(u.centavos(33, 47));
      t.ValorAbatimento = money::Money(u.centavos(48, 62));
      t.ValorIOF = money::Money(u.centavos(63, 77));
      t.ValorOutrasDespesas = money::Money(u.centavos(108, 122));
      t.ValorOutrosCreditos = money::Money(u.centavos(123, 137));
      t.DataCredito = u.data8(146);
    }
  }
  // Reached only when all records were read without error, so the collection gets all of the
  // titles or none.
  lidos.Entregar(ACobranca.Titulos);
  ACobranca.DataArquivo = cnab::DataHora(data);
  ACobranca.NumeroArquivo = numero;
  return true;
}

// Reads one title from each type 1 record. As in the CNAB240 reader, titles, date and number reach
// ACobranca only after the last record was read. Beneficiary tax id and account come from each
// record; only the bank and the beneficiary's name come from the header.
bool LerRetornoCNAB400(TqzCobranca& ACobranca, const cnab::Linhas& Retorno) {
  ACobranca.Titulos.Clear();
  if (Retorno.empty()) RetornoVazio();
  if (Retorno[0].size() != 400) {
    ACobranca.LayoutArquivo = laOutro;
    throw ErroCobranca(
        QStringLiteral("Tamanho de registro diferente de 400 bytes. Tamanho = %1 bytes")
            .arg(Retorno[0].size()));
  }
  ACobranca.LayoutArquivo = laCNAB400;
  const QByteArrayView cab = Retorno[0];
  // Covers positions 1 to 19 in one comparison. A file written for the bank begins with
  // "01REMESSA01" and so fails here.
  if (!cab.startsWith("02RETORNO01COBRANCA"))
    throw ErroCobranca(
        ACobranca.NomeArquivo +
        QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
  // Index 76 is position 77, where the CNAB400 writer also puts the bank code.
  if (cnab::meio(cab, 76, 3) != kCodigo)
    throw ErroCobranca(
        QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(kCodigo, kNome));
  const std::vector<cnab::Registro> registros = RegistrosRetorno(Retorno, 400, Trailer400);
  const cnab::Registro& h = registros[0];
  // One bank for every title, fitted once.
  TqzBanco bancoLido;
  bancoLido.setCodigo(h.campo(77, 79));
  const QString nomeCedente = h.aparado(47, 76);
  const QDate data = h.data6(95);
  const int numero = int(h.inteiroOu(390, 394, 0));

  TitulosLidos lidos(registros.size());
  Repetido cpf, carteira;
  ContasLidas contas;
  // Leaves out the header and the last record: with 5 records, indexes 1 to 3 are read. Writing i
  // + 1 < size() avoids the subtraction, which would wrap around on an empty list.
  for (size_t i = 1; i + 1 < registros.size(); ++i) {
    const cnab::Registro& r = registros[i];
    // Other record types between header and trailer are passed over without an error.
    if (r.caractere(1) != u'1') continue;
    TqzTitulo& t = lidos.Novo();
    TqzCedente& ced = t.Cedente;
    ced.TipoInscricao = InscricaoLida(r.campo(2, 3), QStringLiteral("01"), QStringLiteral("02"));
    ced.NumeroCPFCGC = cpf.de(r.vista(4, 17));
    ced.Nome = nomeCedente;
    // This `numero` is the account number and hides the file number of the same name within the
    // loop; the assignment after the loop takes the outer one. The three are views into the file's
    // bytes, not copies.
    const QLatin1StringView agencia = r.vista(18, 21), numero = r.vista(22, 32),
                            digito = r.vista(33, 33);
    contas.Dar(t, bancoLido, agencia, numero, digito);
    t.SeuNumero = r.aparado(38, 62);
    // Taken untrimmed, so its 10 characters keep any blanks and leading zeros, unlike SeuNumero
    // and unlike the CNAB240 reader, which trims both.
    t.NossoNumero = r.campo(63, 72);
    // The bank writes the occurrence at 109-110 and, for a refused command, its reason at
    // 80-82.
    t.TipoOcorrencia = Ocorrencia400(r.inteiro(109, 110));
    t.MotivoRejeicaoComando = r.aparado(80, 82);
    t.Carteira = carteira.de(r.vista(107, 108));
    t.ValorDocumento = money::Money(r.centavos(153, 165));
    t.ValorDespesaCobranca = money::Money(r.centavos(176, 188));
    t.ValorIOF = money::Money(r.centavos(215, 227));
    t.ValorAbatimento = money::Money(r.centavos(228, 240));
    t.ValorDesconto = money::Money(r.centavos(241, 253));
    t.ValorMoraJuros = money::Money(r.centavos(267, 279));
    t.ValorOutrosCreditos = money::Money(r.centavos(280, 292));
    t.DataCredito = r.data6(294);
    t.Sacado.Nome = r.aparado(325, 354);
  }
  lidos.Entregar(ACobranca.Titulos);
  ACobranca.DataArquivo = cnab::DataHora(data);
  ACobranca.NumeroArquivo = numero;
  return true;
}

}  // namespace

// The layout must be set by the caller. One that is neither CNAB240 nor CNAB400 answers false with
// nothing written, and cnab::gravarArquivo then leaves an existing file as it was; bad data raises
// instead.
bool GravarArquivoRemessa104(TqzCobranca& ACobranca, cnab::Gravacao& arquivo) {
  switch (ACobranca.LayoutArquivo) {
    case laCNAB240:
      return GerarRemessaCNAB240(ACobranca, arquivo);
    case laCNAB400:
      return GerarRemessaCNAB400(ACobranca, arquivo);
    default:
      return false;
  }
}

// Passes the Gravacao writer on to EmBytes, so the bytes in memory and a file written block by
// block come from the same code.
bool GerarArquivoRemessa104(TqzCobranca& ACobranca, QByteArray& Remessa) {
  return EmBytes(ACobranca, Remessa, GravarArquivoRemessa104);
}

// Built on the byte version, so a change to a layout has to be made only in the two writers.
bool GerarRemessa104(TqzCobranca& ACobranca, QStringList& Remessa) {
  return GerarTextos(ACobranca, Remessa, GerarArquivoRemessa104);
}

// Hands the texts to the line reader below, which alone decides on the layout.
bool LerRetorno104(TqzCobranca& ACobranca, const QStringList& Retorno) {
  return LerTextos(ACobranca, Retorno, LerArquivoRetorno104);
}

// The layout is taken from the file itself, whatever LayoutArquivo said before. The list is
// cleared first, so a refused file does not leave the titles of an earlier reading behind. Only
// the first line's length is looked at: 240 or 400 characters, without the line end, when the
// lines come from cnab::linhasDe. Another length sets laOutro and raises.
bool LerArquivoRetorno104(TqzCobranca& ACobranca, const cnab::Linhas& Retorno) {
  ACobranca.Titulos.Clear();
  if (Retorno.empty()) RetornoVazio();
  const qsizetype tamanho = Retorno[0].size();
  if (tamanho == 240) {
    ACobranca.LayoutArquivo = laCNAB240;
    return LerRetornoCNAB240(ACobranca, Retorno);
  }
  if (tamanho == 400) {
    ACobranca.LayoutArquivo = laCNAB400;
    return LerRetornoCNAB400(ACobranca, Retorno);
  }
  ACobranca.LayoutArquivo = laOutro;
  throw ErroCobranca(QStringLiteral("Tamanho de registro inválido: %1").arg(tamanho));
}

}  // namespace cobranca::arquivos
