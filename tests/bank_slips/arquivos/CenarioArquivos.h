/*
 * Supplies fixed input for the remittance and return tests and reads back what they produce.
 * Titles are filled according to the bank, gathered into a collection, and the file written from
 * them is compared as raw bytes; returns are laid out column by column and saved to disk for the
 * reader. The functions are inline, so more than one test source can include them without
 * duplicate definitions.
 */
#pragma once

// What the tests of the remittance and return files share: the titles the golden files
// were worked out from, hand-made return records, the golden files themselves.

#include "bank_slips/rules/ArquivosCaixa.h"
#include "bank_slips/rules/Cnab400Itau.h"
#include "bank_slips/rules/qzCobranca.h"

#include <QFile>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

namespace cenario {

using namespace cobranca;

// Only ErroCobranca is caught; another exception type goes on to the test framework. A call that
// doesn't throw gives "(sem erro)", so a missing error shows up as a text mismatch.
inline QString erroDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErroCobranca& e) {
    return e.mensagem();
  }
  return QStringLiteral("(sem erro)");
}

// The ":/" path is a Qt resource, not a file on disk. Without the Text flag the line endings
// arrive unchanged.
inline QByteArray golden(const QString& nome) {
  QFile f(QStringLiteral(":/golden/") + nome);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline QByteArray conteudo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Truncate lets a path be used again for a shorter file without leaving the old tail. QFile's
// destructor closes the file, so the bytes are written out before the caller reads them.
inline void grava(const QString& caminho, const QByteArray& bytes) {
  QFile f(caminho);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
}

// A record of `tamanho` blanks with the given texts at their positions (from 1).
inline QString registro(int tamanho, std::initializer_list<std::pair<int, QString>> campos) {
  QString s(tamanho, u' ');
  // {41, "14000000000000123"} covers indexes 40 to 56. Where fields overlap, the later one wins.
  for (const auto& [de, texto] : campos) s.replace(de - 1, texto.size(), texto);
  // replace() lengthens the string when a text runs past its end, and the cut brings the record
  // back to its width.
  return s.left(tamanho);
}

// The two titles of the golden files, of the bank `banco`.
inline void preencher(TqzTitulo& t, int i, const QString& banco) {
  // Expects a fresh title: index 0 sets interest, discount and protest, and any other index sets
  // IOF, abatement and write-off, leaving the rest untouched.
  TqzCedente& c = t.Cedente;
  c.TipoInscricao = tiPessoaJuridica;
  c.NumeroCPFCGC = QStringLiteral("12345678000195");
  c.Nome = QStringLiteral("Comércio Zorva Ltda");
  c.CodigoCedente = QStringLiteral("123456");
  c.ContaBancaria->Banco.setCodigo(banco);
  c.ContaBancaria->CodigoAgencia = QStringLiteral("1234");
  c.ContaBancaria->DigitoAgencia = QStringLiteral("5");
  c.ContaBancaria->NumeroConta = QStringLiteral("12345");
  c.ContaBancaria->DigitoConta = QStringLiteral("6");
  TqzPessoa& s = t.Sacado;
  TqzEndereco& e = *s.Endereco;
  if (i == 0) {
    t.TipoOcorrencia = toRemessaRegistrar;
    t.SeuNumero = QStringLiteral("NF000123-1");
    t.NossoNumero =
        banco == QLatin1String("104") ? QStringLiteral("1400000123") : QStringLiteral("12345678");
    t.Carteira = banco == QLatin1String("104") ? QStringLiteral("01") : QStringLiteral("109");
    t.NumeroDocumento = QStringLiteral("000123-1");
    t.DataVencimento = QDate(2026, 12, 20);
    t.ValorDocumento = money::Money(123456);
    t.EspecieDocumento = edDuplicataMercantil;
    t.AceiteDocumento = adNao;
    t.DataDocumento = QDate(2026, 12, 1);
    t.ValorMoraJuros = money::Money(41);
    t.DataMoraJuros = QDate(2026, 12, 21);
    t.DataDesconto = QDate(2026, 12, 10);
    t.ValorDesconto = money::Money(1000);
    // 45 days fit the two digits that bank 104's 240-column layout has for this term.
    t.DataProtesto = QDate(2026, 12, 20).addDays(45);
    t.EmissaoBoleto = ebClienteEmite;
    t.Instrucoes = QStringList{QStringLiteral("Não receber após o vencimento"),
                               QStringLiteral("Cobrar juros")};
    s.TipoInscricao = tiPessoaFisica;
    s.NumeroCPFCGC = QStringLiteral("12345678909");
    s.Nome = QStringLiteral("José da Silva");
    e.Rua = QStringLiteral("Rua das Flores");
    e.Numero = QStringLiteral("100");
    e.Complemento = QStringLiteral("Ap 12");
    e.Bairro = QStringLiteral("Centro");
    e.CEP = QStringLiteral("74000000");
    e.Cidade = QStringLiteral("Goiânia");
    e.Estado = QStringLiteral("GO");
  } else {
    t.TipoOcorrencia = toRemessaBaixar;
    t.SeuNumero = QStringLiteral("NF000124-2");
    t.NossoNumero =
        banco == QLatin1String("104") ? QStringLiteral("1400000124") : QStringLiteral("87654321");
    t.Carteira = banco == QLatin1String("104") ? QStringLiteral("01") : QStringLiteral("109");
    t.NumeroDocumento = QStringLiteral("000124-2");
    t.DataVencimento = QDate(2027, 1, 5);
    t.ValorDocumento = money::Money(9990);
    t.EspecieDocumento = edRecibo;
    t.AceiteDocumento = adSim;
    t.DataDocumento = QDate(2026, 12, 2);
    t.ValorIOF = money::Money(123);
    t.ValorAbatimento = money::Money(550);
    t.DataBaixa = QDate(2027, 1, 5).addDays(30);
    t.EmissaoBoleto = ebBancoEmite;
    s.TipoInscricao = tiPessoaJuridica;
    s.NumeroCPFCGC = QStringLiteral("11222333000181");
    s.Nome = QStringLiteral("Distribuidora Ação Ltda");
    e.Rua = QStringLiteral("Av. Goiás");
    e.Numero = QStringLiteral("2000");
    e.Bairro = QStringLiteral("Setor Sul");
    // Four digits against eight in the first title, so a short CEP is covered too.
    e.CEP = QStringLiteral("7400");
    e.Cidade = QStringLiteral("São Paulo");
    e.Estado = QStringLiteral("SP");
  }
}

// A collection of the two golden titles, with the golden files' file data.
inline void colecao(TqzCobranca& c, const QString& banco, const QString& arquivo) {
  // LayoutArquivo isn't set here, so the caller has to choose it before writing. The date and
  // number are fixed because the golden comparison needs the same bytes on every run.
  c.NomeArquivo = arquivo;
  c.NumeroArquivo = 7;
  c.DataArquivo = QDateTime(QDate(2026, 12, 16), QTime(14, 30, 5));
  c.TipoMovimento = tmRemessa;
  for (int i = 0; i < 2; ++i) {
    // A new title in each pass keeps the first one's discount and protest out of the second.
    TqzTitulo t;
    preencher(t, i, banco);
    c.Titulos.Add(t);
  }
}

}  // namespace cenario
