// The collection files of 100 000 titles of bank 341 (CNAB400). Prints for scripts/bench:
//   cnab_return_read ratio X       the return read into the collection's titles / the
//                                  same file's lines read alone (its bytes, split into
//                                  one text a line)
//   cnab_remittance_write ratio X  the remittance of the titles written / the same bytes
//                                  written to a file the same way (a temporary file
//                                  synced to the disk and renamed over the target;
//                                  goal: at most 3)
// and, as plain lines, the return read against its bytes split into lines without
// making texts of them (the floor of any reader) and against a plain reader of the same
// fields into records of its own, and what making and freeing the collection's titles
// alone takes. The sides of each comparison take turns, a run of each a round, with the
// allocator as a user's process has it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "bank_slips/rules/ArquivoCnab.h"
#include "bank_slips/rules/Cnab400Itau.h"
#include "bank_slips/rules/RegrasBanco.h"
#include "bank_slips/rules/RemessaCobranca.h"
#include "bench/BenchReport.h"
#include "platform/system/SafeFile.h"

using namespace cobranca;

namespace {

constexpr int kTitulos = 100000;

QTemporaryDir* g_dir = nullptr;
QString g_retorno;
TqzCobranca* g_remessa = nullptr;
QByteArray g_bytesRemessa;

QString registro(int tamanho, std::initializer_list<std::pair<int, QString>> campos) {
  QString s(tamanho, u' ');
  for (const auto& [de, texto] : campos) s.replace(de - 1, texto.size(), texto);
  return s;
}

QString n(qint64 v, int largura) { return QString::number(v).rightJustified(largura, u'0'); }

void dados() {
  g_dir = new QTemporaryDir;
  g_retorno = g_dir->filePath("retorno.ret");
  QByteArray b;
  b.reserve(qsizetype(kTitulos + 2) * 402);
  b += registro(400, {{1, "02RETORNO01COBRANCA"},
                      {47, "COMERCIO ZORVA LTDA"},
                      {77, "341"},
                      {95, "150126"},
                      {109, "00042"},
                      {395, "000001"}})
           .toLatin1() +
       "\r\n";
  for (int i = 0; i < kTitulos; ++i)
    b += registro(400, {{1, "102"},
                        {4, "12345678000195"},
                        {18, "1234"},
                        {24, "12345"},
                        {29, "6"},
                        {38, "NF" + n(i, 8)},
                        {63, n(i, 8)},
                        {83, "109"},
                        {109, i % 3 ? "06" : "02"},
                        {153, n(10000 + i, 13)},
                        {174, "01"},
                        {176, n(250, 13)},
                        {215, n(0, 13)},
                        {228, n(0, 13)},
                        {241, n(i % 100, 13)},
                        {267, n(41, 13)},
                        {280, n(0, 13)},
                        {296, "201226"},
                        {325, "SACADO " + QString::number(i)},
                        {395, n(i + 2, 6)}})
             .toLatin1() +
         "\r\n";
  b += registro(400, {{1, "9"}, {395, n(kTitulos + 2, 6)}}).toLatin1() + "\r\n";
  QFile f(g_retorno);
  f.open(QIODevice::WriteOnly);
  f.write(b);
  f.close();

  g_remessa = new TqzCobranca;
  g_remessa->NomeArquivo = g_dir->filePath("remessa.rem");
  g_remessa->DataArquivo = QDateTime(QDate(2026, 12, 16), QTime(14, 30, 5));
  TqzTitulo t;
  TqzCedente& c = t.Cedente;
  c.TipoInscricao = tiPessoaJuridica;
  c.NumeroCPFCGC = "12345678000195";
  c.Nome = "Comercio Zorva Ltda";
  c.ContaBancaria->Banco.setCodigo("341");
  c.ContaBancaria->CodigoAgencia = "1234";
  c.ContaBancaria->NumeroConta = "12345";
  c.ContaBancaria->DigitoConta = "6";
  t.Carteira = "109";
  t.EspecieDocumento = edDuplicataMercantil;
  t.DataDocumento = QDate(2026, 12, 1);
  t.Sacado.NumeroCPFCGC = "12345678909";
  t.Sacado.Endereco->Rua = "Rua das Flores";
  t.Sacado.Endereco->Numero = "100";
  t.Sacado.Endereco->Bairro = "Centro";
  t.Sacado.Endereco->CEP = QStringLiteral("74000000");
  t.Sacado.Endereco->Cidade = "Goiânia";
  t.Sacado.Endereco->Estado = QStringLiteral("GO");
  for (int i = 0; i < kTitulos; ++i) {
    t.SeuNumero = "NF" + n(i, 8);
    t.NossoNumero = n(i, 8);
    t.NumeroDocumento = n(i, 8);
    t.DataVencimento = QDate(2027, 1, 1).addDays(i % 60);
    t.ValorDocumento = money::Money(10000 + i);
    t.ValorDesconto = money::Money(i % 100);
    t.Sacado.Nome = "Sacado " + QString::number(i);
    g_remessa->Titulos.Add(t);
  }
  arquivos::GerarArquivoRemessa341(*g_remessa, g_bytesRemessa);
  // The file written is the one the titles give, byte for byte.
  GerarRemessa(*g_remessa);
  if (cnab::lerArquivo(g_remessa->NomeArquivo) != g_bytesRemessa)
    bench::failure("cnab_bench", "the remittance written is not the remittance's bytes");
}

void retornoLido() {
  TqzCobranca c;
  c.NomeArquivo = g_retorno;
  if (!LerRetorno(c) || c.Titulos.Count() != kTitulos)
    bench::failure("cnab_return_read", "retorno mal lido");
}

// The plainest reading of the same file's lines: its bytes, one text a line.
void linhasLidas() {
  QFile f(g_retorno);
  f.open(QIODevice::ReadOnly);
  const QByteArray b = f.readAll();
  QStringList linhas;
  for (const QByteArray& l : b.split('\n'))
    linhas << QString::fromLatin1(l.endsWith('\r') ? l.chopped(1) : l);
  if (linhas.size() < kTitulos + 2) bench::failure("cnab_return_read", "linhas mal lidas");
}

// The floor: the bytes split into lines, no text made of them.
void linhasEmBytes() {
  QFile f(g_retorno);
  f.open(QIODevice::ReadOnly);
  const QByteArray b = f.readAll();
  const cnab::Linhas linhas = cnab::linhasDe(b);
  if (linhas.size() < size_t(kTitulos + 2)) bench::failure("cnab_return_read", "linhas mal lidas");
}

// A plain reader of the same file: its lines, the same fields of every detail read the
// same way into a record of its own per title (the texts, amounts and dates the
// collection's reader sets), the records kept until the file is read. What it lacks is
// the collection's model: a title with its beneficiary, payer and guarantor, each with
// an address and a bank account, some 2.9 KB a title before any text.
struct TituloSimples {
  int inscricao = 0, ocorrencia = 0, especie = 0;
  QString cpf, agencia, conta, digito, seuNumero, nossoNumero, carteira, sacado;
  money::Money valor, despesa, iof, abatimento, desconto, juros, outros;
  QDate credito;
};

void camposLidos() {
  {
    const QByteArray b = cnab::lerArquivo(g_retorno);
    const cnab::Linhas linhas = cnab::linhasDe(b);
    std::vector<std::unique_ptr<TituloSimples>> titulos;
    titulos.reserve(linhas.size());
    for (size_t i = 1; i + 1 < linhas.size(); ++i) {
      const cnab::Registro r(linhas[i], int(i + 1));
      if (r.caractere(1) != u'1') continue;
      auto t = std::make_unique<TituloSimples>();
      t->inscricao = int(r.inteiro(2, 3));
      t->cpf = r.campo(4, 17);
      t->agencia = r.campo(18, 21);
      t->conta = r.campo(24, 28);
      t->digito = r.campo(29, 29);
      t->seuNumero = r.aparado(38, 62);
      t->nossoNumero = r.campo(63, 70);
      t->carteira = r.campo(83, 85);
      t->ocorrencia = int(r.inteiro(109, 110));
      t->valor = money::Money(r.centavos(153, 165));
      t->especie = int(r.inteiroOu(174, 175, 0));
      t->despesa = money::Money(r.centavos(176, 188));
      t->iof = money::Money(r.centavos(215, 227));
      t->abatimento = money::Money(r.centavos(228, 240));
      t->desconto = money::Money(r.centavos(241, 253));
      t->juros = money::Money(r.centavos(267, 279));
      t->outros = money::Money(r.centavos(280, 292));
      t->credito = r.data6(296);
      t->sacado = r.aparado(325, 354);
      titulos.push_back(std::move(t));
    }
    if (titulos.size() != size_t(kTitulos)) bench::failure("cnab_return_read", "campos mal lidos");
  }
}

// What the collection's model asks of any reader: the titles of the file made and freed,
// nothing read into them.
void titulosFeitos() {
  TqzCobranca c;
  for (int i = 0; i < kTitulos; ++i) c.Titulos.Insert(i, std::make_unique<TqzTitulo>());
  benchmark::DoNotOptimize(c.Titulos.Count());
}

void remessaGravada() {
  if (!GerarRemessa(*g_remessa)) bench::failure("cnab_remittance_write", "remessa não gravada");
}

// The same bytes written to a file as the remittance is: a temporary file beside it,
// synced and renamed over it.
// The remittance's bytes made by the bank's writer, not written.
void bytesFeitos() {
  QByteArray b;
  if (!arquivos::GerarArquivoRemessa341(*g_remessa, b) || b.size() != g_bytesRemessa.size())
    bench::failure("cnab_remittance_write", "remessa mal feita");
}

void bytesGravados() { sys::writeFile(g_dir->filePath("bytes.rem"), g_bytesRemessa); }

constexpr int kRodadas = 9;  // rounds of each comparison, each side once in each

}  // namespace

int main() {
  if (!RegrasDoBanco("341") || !RegrasDoBanco("341")->GerarRemessa) {
    std::fprintf(stderr, "cnab_bench: the rules of bank 341 are not registered\n");
    return 1;
  }
  dados();
  {
    const bench::Turns t =
        bench::inTurns(kRodadas, {bench::perRun(1, retornoLido), bench::perRun(1, linhasLidas),
                                  bench::perRun(1, linhasEmBytes), bench::perRun(1, camposLidos),
                                  bench::perRun(1, titulosFeitos)});
    bench::printRatio("cnab_return_read", t[0], t[1]);
    const bench::Figures o = bench::figuresOf(t[0]), b = bench::figuresOf(t[2]),
                         c = bench::figuresOf(t[3]), f = bench::figuresOf(t[4]);
    std::printf("cnab_return_read: against its bytes split into lines alone (%.3f ms) %.3f\n",
                b.median * 1e3, o.median / b.median);
    std::printf(
        "cnab_return_read: against a plain reader of the same fields into records of its own "
        "(%.3f ms) %.3f\n",
        c.median * 1e3, o.median / c.median);
    std::printf(
        "cnab_return_read: the %d titles made and freed alone %.3f ms, %.0f%% of the read\n",
        kTitulos, f.median * 1e3, 100 * f.median / o.median);
  }
  {
    const bench::Turns t =
        bench::inTurns(kRodadas, {bench::perRun(1, remessaGravada), bench::perRun(1, bytesGravados),
                                  bench::perRun(1, bytesFeitos)});
    bench::printRatio("cnab_remittance_write", t[0], t[1]);
    std::printf("cnab_remittance_write: the file's bytes made alone, not written, %.3f ms\n",
                bench::figuresOf(t[2]).median * 1e3);
  }

  delete g_remessa;
  delete g_dir;
  return bench::exitStatus(0);
}
