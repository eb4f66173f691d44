/*
 * Writes and reads 400-column collection files for two banks through one shared writer and one
 * shared reader, each given the bank's code and name. The writer puts out a header taken from the
 * first title, one detail per title and a trailer, numbering them in sequence. The reader checks
 * the header, turns each type 1 record into a title, and hands titles and file data to the
 * collection only once every record has been read. The public functions at the end bind a bank to
 * these two and layer the forms: texts are built on bytes, and bytes on the record writer.
 */
#include "bank_slips/rules/Cnab400Itau.h"

#include "bank_slips/rules/ArquivosComuns.h"

#include <algorithm>

namespace cobranca::arquivos {

namespace {

// The code is what titles and return headers are checked against and what each detail carries; the
// name serves only the error messages.
struct BancoItau {
  QString codigo;
  QString nome;  // as the messages name it
};

const BancoItau& Itau() {
  static const BancoItau b{QStringLiteral("341"), QStringLiteral("Banco Itaú S.A.")};
  return b;
}

const BancoItau& Indusval() {
  static const BancoItau b{QStringLiteral("653"), QStringLiteral("Banco Indusval S. A. - Voiter")};
  return b;
}

// The result fills a fixed two-column field, for the beneficiary and for the payer alike. A type
// that is neither person nor company goes out as "03" instead of stopping the file.
QString Inscricao(TTipoInscricao t) {
  switch (t) {
    case tiPessoaFisica:
      return QStringLiteral("01");
    case tiPessoaJuridica:
      return QStringLiteral("02");
    default:
      return QStringLiteral("03");
  }
}

// An occurrence without a remittance code throws, naming the title by both its numbers, because no
// default instruction could be sent in its place. These codes are not those of the return: "02"
// asks for a write-off here, while 2 in OcorrenciaLida confirms a registration.
QString CodigoMovimento(const TqzTitulo& t) {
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
    case toRemessaAlterarNumeroControle:
      return QStringLiteral("08");
    case toRemessaProtestar:
      return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto:
      return QStringLiteral("18");
    case toRemessaDispensarJuros:
      return QStringLiteral("47");
    default:
      throw ErroCobranca(
          QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
              .arg(t.NossoNumero, t.SeuNumero));
  }
}

// Several species share a code, so the way back through EspecieLida is not exact:
// edNotaPromissoriaRural goes out as "02" and would be read as edNotaPromissoria. A species
// without a code of its own becomes "99" and does not throw.
QString CodigoEspecie(TEspecieDocumento e) {
  switch (e) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao:
      return QStringLiteral("01");
    case edNotaPromissoria:
    case edNotaPromissoriaRural:
      return QStringLiteral("02");
    case edNotaSeguro:
      return QStringLiteral("03");
    case edMensalidadeEscolar:
      return QStringLiteral("04");
    case edRecibo:
      return QStringLiteral("05");
    case edContrato:
      return QStringLiteral("06");
    case edCosseguros:
      return QStringLiteral("07");
    case edDuplicataServico:
    case edDuplicataServicoIndicacao:
      return QStringLiteral("08");
    case edLetraCambio:
      return QStringLiteral("09");
    case edNotaDebito:
      return QStringLiteral("13");
    default:
      return QStringLiteral("99");
  }
}

// Street, number and complement, joined in a text kept from one title to the next.
QStringView Endereco(const TqzEndereco& e, QString& texto) {
  // The result is a view into `texto`, valid only until the next call refills it, so it must be
  // used before the next title. The separating blanks go in even when a part is empty: "Rua A",
  // "10" and no complement give "Rua A 10 " with a blank at the end.
  texto.resize(0);
  texto.append(e.Rua).append(u' ').append(e.Numero).append(u' ').append(e.Complemento);
  return texto;
}

// The titles of a large remittance lie apart in memory, and each record reads some thirty
// of their fields, each in a block of its own: the titles a few records ahead are asked
// of the memory while this one is written, so that the writer does not wait for each of
// their fields in turn. First the title itself, then (once it has come) its parts and
// texts.
// The `n` bytes from `p`, a cache line at a time (one line more: they need not start one).
void AntecipaBloco(const void* p, size_t n) {
  // For 144 bytes k takes 0, 64, 128 and 192, four lines, which is what such a block touches when
  // it starts near the end of a line. A prefetch is only a hint and does not fault, so running
  // past the block is harmless.
  const char* c = static_cast<const char*>(p);
  for (size_t k = 0; k < n + 64; k += 64) __builtin_prefetch(c + k);
}

void Antecipa(const TqzTitulo& t) { AntecipaBloco(&t, sizeof(TqzTitulo)); }

void AntecipaTexto(const QString& s) { __builtin_prefetch(s.constData()); }

// This follows pointers held in the title, so it would itself wait for memory if the title had not
// been asked for some records earlier. For the texts it fetches the characters, whose addresses
// lie in the title.
void AntecipaPartes(const TqzTitulo& t) {
  const TqzContaBancaria& conta = *t.Cedente.ContaBancaria;
  const TqzEndereco& e = *t.Sacado.Endereco;
  // Of the account, the record reads its first six texts (bank, agency with its digit and
  // post, account and digit).
  AntecipaBloco(&conta, 6 * sizeof(QString));
  AntecipaBloco(&e, sizeof(TqzEndereco));
  for (const QString* s : {&t.Cedente.NumeroCPFCGC, &t.SeuNumero, &t.NossoNumero, &t.Carteira,
                           &t.NumeroDocumento, &t.Sacado.NumeroCPFCGC, &t.Sacado.Nome})
    AntecipaTexto(*s);
}

// Last of the three steps: the addresses of these characters lie in the account and address blocks
// that AntecipaPartes asked for, so it has to run after that one.
void AntecipaTextos(const TqzTitulo& t) {
  const TqzContaBancaria& conta = *t.Cedente.ContaBancaria;
  const TqzEndereco& e = *t.Sacado.Endereco;
  for (const QString* s :
       {&conta.CodigoAgencia, &conta.NumeroConta, &conta.DigitoConta, &conta.Banco.Codigo(), &e.Rua,
        &e.Numero, &e.Complemento, &e.Bairro, &e.Cidade, &e.CEP.texto(), &e.Estado.texto()})
    AntecipaTexto(*s);
}

// Records go to `arquivo` as they are made, so a title that throws midway does so after the header
// and the earlier details have been handed over.
bool GerarRemessa(const BancoItau& banco, TqzCobranca& ACobranca, cnab::Gravacao& arquivo) {
  const TqzTituloList& titulos = ACobranca.Titulos;
  // The check comes before the header, which reads titulos[0].
  if (titulos.Count() == 0) SemTitulos();
  // Two records more than the titles: the header and the trailer.
  arquivo.reservar(titulos.Count() + 2, 400);
  {
    const TqzTitulo& primeiro = titulos[0];
    const TqzCedente& ced = primeiro.Cedente;
    const TqzContaBancaria& conta = *ced.ContaBancaria;
    const TqzTitulo* const dono = nullptr;  // the file header and trailers
    cnab::Linha(arquivo, 400, dono)
        .fixo(1, 11, QStringLiteral("01REMESSA01"))
        .texto(12, 26, QStringLiteral("COBRANCA"))
        .numero(27, 30, conta.CodigoAgencia, QStringLiteral("a agência"))
        .fixo(31, 32, QStringLiteral("00"))
        .numero(33, 37, conta.NumeroConta, QStringLiteral("a conta"))
        .codigo(38, 38, conta.DigitoConta, QStringLiteral("o dígito da conta"))
        .brancos(39, 46)
        .texto(47, 76, ced.Nome)
        .numero(77, 79, conta.Banco.Codigo(), QStringLiteral("o banco"))
        .texto(80, 94, conta.Banco.Nome())
        .data6(95, ACobranca.DataArquivo.date())
        .brancos(101, 394)
        .fixo(395, 400, QStringLiteral("000001"))
        .fim();
  }
  // Declared outside the loop so that its buffer serves each title in turn.
  QString endereco;
  constexpr int kAdiante = 8;  // records ahead the titles are asked for
  const int n = titulos.Count();
  for (int i = 0; i < n; ++i) {
    // Title 20 is asked for while record 12 is written, its parts at 16 and its texts at 18. Each
    // step needs the data of the one before, so the distances must keep shrinking in this order.
    // The bounds tests keep the last titles from indexing past the list.
    if (i + kAdiante < n) Antecipa(titulos[i + kAdiante]);
    if (i + kAdiante / 2 < n) AntecipaPartes(titulos[i + kAdiante / 2]);
    if (i + kAdiante / 4 < n) AntecipaTextos(titulos[i + kAdiante / 4]);
    const TqzTitulo& t = titulos[i];
    // Checked for each title, the first included, since one collection may hold titles of
    // different banks while the file belongs to a single one.
    if (!DoBanco(t, banco.codigo))
      throw ErroCobranca(
          QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(banco.codigo, banco.nome));
    const TqzCedente& ced = t.Cedente;
    const TqzContaBancaria& conta = *ced.ContaBancaria;
    const TqzPessoa& sac = t.Sacado;
    // Columns count from 1 with both ends included, and each field starts right after the one
    // before: data6(121) fills 121 to 126 and the amount begins at 127. Changing a width therefore
    // moves what follows. The record number is i + 2 because the header is record 1 and i starts
    // at 0.
    cnab::Linha(arquivo, 400, &t)
        .fixo(1, 1, QStringLiteral("1"))
        .fixo(2, 3, Inscricao(ced.TipoInscricao))
        .numero(4, 17, ced.NumeroCPFCGC, QStringLiteral("o CPF/CNPJ do cedente"))
        .numero(18, 21, conta.CodigoAgencia, QStringLiteral("a agência"))
        .fixo(22, 23, QStringLiteral("00"))
        .numero(24, 28, conta.NumeroConta, QStringLiteral("a conta"))
        .codigo(29, 29, conta.DigitoConta, QStringLiteral("o dígito da conta"))
        .brancos(30, 33)
        // The instruction to cancel (none): a number, so zeros.
        .zeros(34, 37)
        .codigo(38, 62, t.SeuNumero, QStringLiteral("o seu número"))
        .numero(63, 70, t.NossoNumero, QStringLiteral("o nosso número"))
        .zeros(71, 83)
        .numero(84, 86, t.Carteira, QStringLiteral("a carteira"))
        .brancos(87, 107)
        .fixo(108, 108, QStringLiteral("I"))
        .fixo(109, 110, CodigoMovimento(t))
        .codigo(111, 120, t.NumeroDocumento, QStringLiteral("o número do documento"))
        .data6(121, t.DataVencimento)
        .valor(127, 139, t.ValorDocumento, QStringLiteral("o valor do documento"))
        .fixo(140, 142, banco.codigo)
        .zeros(143, 147)
        .fixo(148, 149, CodigoEspecie(t.EspecieDocumento))
        .fixo(150, 150, t.AceiteDocumento == adSim ? QStringLiteral("A") : QStringLiteral("N"))
        .data6(151, t.DataDocumento)
        .brancos(157, 160)
        .valor(161, 173, t.ValorMoraJuros, QStringLiteral("o valor de juros"))
        .data6(174, t.DataDesconto)
        .valor(180, 192, t.ValorDesconto, QStringLiteral("o valor do desconto"))
        .valor(193, 205, t.ValorIOF, QStringLiteral("o valor do IOF"))
        .valor(206, 218, t.ValorAbatimento, QStringLiteral("o valor do abatimento"))
        .fixo(219, 220, Inscricao(sac.TipoInscricao))
        .numero(221, 234, sac.NumeroCPFCGC, QStringLiteral("o CPF/CNPJ do sacado"))
        .texto(235, 264, sac.Nome)
        .brancos(265, 274)
        .texto(275, 314, Endereco(*sac.Endereco, endereco))
        .texto(315, 326, sac.Endereco->Bairro)
        .codigo(327, 334, sac.Endereco->CEP.texto(), QStringLiteral("o CEP do sacado"), u'0')
        .texto(335, 349, sac.Endereco->Cidade)
        .textoDireita(350, 351, sac.Endereco->Estado.texto())
        .brancos(352, 385)
        // The interest date and the days to protest the layout numbers (none): zeros.
        .zeros(386, 391)
        .zeros(392, 393)
        .brancos(394, 394)
        .numero(395, 400, qint64(i + 2), QStringLiteral("o número do registro"))
        .fim();
  }
  // With three titles the details are numbered 2 to 4 and the trailer 5, which is the count plus
  // 2.
  cnab::Linha(arquivo, 400, nullptr)
      .fixo(1, 1, QStringLiteral("9"))
      .brancos(2, 394)
      .numero(395, 400, qint64(titulos.Count() + 2), QStringLiteral("o número do registro"))
      .fim();
  return true;
}

// Compares the two columns as text, so only the exact "01" and "02" are recognised; blanks or any
// other content give tiOutro.
TTipoInscricao InscricaoLida(QLatin1StringView s) {
  if (s == QLatin1String("01")) return tiPessoaFisica;
  if (s == QLatin1String("02")) return tiPessoaJuridica;
  return tiOutro;
}

// Maps the bank's return codes, several of which can share one meaning: 6 and 8 both count as
// paid, and a long run of codes all become tariff debits. A code not listed gives
// toRetornoOutrasOcorrencias, so an unfamiliar one does not stop the reading of the file.
TTipoOcorrencia OcorrenciaLida(qint64 codigo) {
  switch (codigo) {
    case 2:
      return toRetornoRegistroConfirmado;
    case 3:
      return toRetornoRegistroRecusado;
    case 6:
    case 8:
      return toRetornoLiquidado;
    case 9:
      return toRetornoBaixado;
    case 11:
      return toRetornoTituloEmSer;
    case 12:
      return toRetornoAbatimentoConcedido;
    case 13:
      return toRetornoAbatimentoCancelado;
    case 14:
      return toRetornoVencimentoAlterado;
    case 16:
    case 17:
      return toRetornoComandoRecusado;
    case 19:
      return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
      return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23:
      return toRetornoEncaminhadoACartorio;
    case 32:
      return toRetornoProtestado;
    case 34:
    case 45:
      return toRetornoDespesasProtesto;
    case 35:
    case 46:
      return toRetornoDespesasSustacaoProtesto;
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 33:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 48:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
      return toRetornoDebitoTarifas;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

// A blank field is settled first, so that the number is read only when the columns hold something.
// Blank and unknown codes both end as edOutros.
TEspecieDocumento EspecieLida(const cnab::Registro& r) {
  const QLatin1StringView especie = r.vista(174, 175);
  if (std::all_of(especie.begin(), especie.end(), [](char c) { return QChar(uchar(c)).isSpace(); }))
    return edOutros;
  switch (r.inteiro(174, 175)) {
    case 1:
      return edDuplicataMercantil;
    case 2:
      return edNotaPromissoria;
    case 3:
      return edNotaSeguro;
    case 4:
      return edMensalidadeEscolar;
    case 5:
      return edRecibo;
    case 6:
      return edContrato;
    case 7:
      return edCosseguros;
    case 8:
      return edDuplicataServico;
    case 9:
      return edLetraCambio;
    case 13:
      return edNotaDebito;
    default:
      return edOutros;
  }
}

// Handed to RegistrosRetorno as the test for this layout's trailer, the record that begins with 9.
bool Trailer400(const cnab::Registro& r) { return r.caractere(1) == u'9'; }

bool LerRetorno(const BancoItau& banco, TqzCobranca& ACobranca, const cnab::Linhas& Retorno) {
  // Emptied before any check, so a file refused below leaves no titles of an earlier reading
  // behind.
  ACobranca.Titulos.Clear();
  if (Retorno.empty()) RetornoVazio();
  const QByteArrayView cabecalho = Retorno[0];
  // The opening 19 characters are tested on the raw line, before the records are built, so a file
  // of another kind gets this message first.
  if (!cabecalho.startsWith("02RETORNO01COBRANCA"))
    throw ErroCobranca(ACobranca.NomeArquivo +
                       QStringLiteral(" não é um arquivo de retorno de cobrança"));
  // Offset 76 counts from zero and so is column 77: the same three characters that campo(77, 79)
  // reads below.
  if (cnab::meio(cabecalho, 76, 3) != banco.codigo)
    throw ErroCobranca(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2")
                           .arg(banco.codigo, banco.nome));
  const std::vector<cnab::Registro> registros = RegistrosRetorno(Retorno, 400, Trailer400);
  const cnab::Registro& h = registros.front();
  // One bank for every title, fitted once.
  TqzBanco bancoLido;
  bancoLido.setCodigo(h.campo(77, 79));
  // The return gives the beneficiary's name only in its header, and it is copied to each title
  // from here.
  const QString nomeCedente = h.aparado(47, 76);
  const QDate data = h.data6(95);
  // Five columns hold at most 99999, which fits an int; the 0 is the fallback value.
  const int numero = int(h.inteiroOu(109, 113, 0));

  // The titles gather here and not in the collection, so that an exception in a later record does
  // not leave half a file in it. The record count also covers header and trailer, so it is never
  // below the number of titles.
  TitulosLidos lidos(registros.size());
  Repetido cpf, carteira;
  ContasLidas contas;
  // Starts after the header and stops before the last record. Writing i + 1 < size avoids
  // subtracting from an unsigned size.
  for (size_t i = 1; i + 1 < registros.size(); ++i) {
    const cnab::Registro& r = registros[i];
    // Only type 1 records make titles; other types between header and trailer are passed over.
    if (r.caractere(1) != u'1') continue;
    TqzTitulo& t = lidos.Novo();
    TqzCedente& ced = t.Cedente;
    ced.TipoInscricao = InscricaoLida(r.vista(2, 3));
    ced.NumeroCPFCGC = cpf.de(r.vista(4, 17));
    // Inside the loop `numero` is the account's number and hides the file number of the same name,
    // which is used again after the loop.
    const QLatin1StringView agencia = r.vista(18, 21), numero = r.vista(24, 28),
                            digito = r.vista(29, 29);
    const TqzContaBancaria& conta = contas.Dar(t, bancoLido, agencia, numero, digito);
    // The beneficiary code and its digit are taken from the account just read, so this has to
    // follow contas.Dar.
    ced.CodigoCedente = conta.NumeroConta;
    ced.DigitoCodigoCedente = conta.DigitoConta;
    ced.Nome = nomeCedente;
    t.SeuNumero = r.aparado(38, 62);
    t.NossoNumero = r.campo(63, 70);
    // The return has its own columns: the wallet is at 83 to 85 here and at 84 to 86 in the
    // remittance, so positions cannot be carried over from the writer.
    t.Carteira = carteira.de(r.vista(83, 85));
    t.TipoOcorrencia = OcorrenciaLida(r.inteiro(109, 110));
    t.ValorDocumento = money::Money(r.centavos(153, 165));
    t.EspecieDocumento = EspecieLida(r);
    t.ValorDespesaCobranca = money::Money(r.centavos(176, 188));
    t.ValorIOF = money::Money(r.centavos(215, 227));
    t.ValorAbatimento = money::Money(r.centavos(228, 240));
    t.ValorDesconto = money::Money(r.centavos(241, 253));
    t.ValorMoraJuros = money::Money(r.centavos(267, 279));
    t.ValorOutrosCreditos = money::Money(r.centavos(280, 292));
    t.DataCredito = r.data6(296);
    // Only the payer's name is read from the record, so the type is set to tiOutro and not
    // guessed.
    t.Sacado.TipoInscricao = tiOutro;
    t.Sacado.Nome = r.aparado(325, 354);
  }
  // From here on the collection is filled; the file's date and number wait until now so that a
  // failed reading leaves the old ones.
  lidos.Entregar(ACobranca.Titulos);
  ACobranca.DataArquivo = cnab::DataHora(data);
  ACobranca.NumeroArquivo = numero;
  return true;
}

}  // namespace

bool GravarArquivoRemessa341(TqzCobranca& c, cnab::Gravacao& g) {
  return GerarRemessa(Itau(), c, g);
}
bool GravarArquivoRemessa653(TqzCobranca& c, cnab::Gravacao& g) {
  return GerarRemessa(Indusval(), c, g);
}
// The byte form passes the record writer to EmBytes, so both forms share one layout and one set of
// checks.
bool GerarArquivoRemessa341(TqzCobranca& c, QByteArray& r) {
  return EmBytes(c, r, GravarArquivoRemessa341);
}
bool GerarArquivoRemessa653(TqzCobranca& c, QByteArray& r) {
  return EmBytes(c, r, GravarArquivoRemessa653);
}
bool LerArquivoRetorno341(TqzCobranca& c, const cnab::Linhas& r) {
  return LerRetorno(Itau(), c, r);
}
bool LerArquivoRetorno653(TqzCobranca& c, const cnab::Linhas& r) {
  return LerRetorno(Indusval(), c, r);
}

// The text forms wrap the byte forms in turn; a change to the layout belongs in the shared writer
// or reader and reaches them all.
bool GerarRemessa341(TqzCobranca& c, QStringList& r) {
  return GerarTextos(c, r, GerarArquivoRemessa341);
}
bool GerarRemessa653(TqzCobranca& c, QStringList& r) {
  return GerarTextos(c, r, GerarArquivoRemessa653);
}
bool LerRetorno341(TqzCobranca& c, const QStringList& r) {
  return LerTextos(c, r, LerArquivoRetorno341);
}
bool LerRetorno653(TqzCobranca& c, const QStringList& r) {
  return LerTextos(c, r, LerArquivoRetorno653);
}

}  // namespace cobranca::arquivos
