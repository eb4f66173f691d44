/*
 * Keeps the table of bank rules by class name, filling it with the library's banks on first use.
 * Look-ups and later registrations both pass through Iniciado, so the library's banks are in place
 * before either happens.
 */
#include "bank_slips/rules/RegrasBanco.h"

#include "bank_slips/rules/Bancos.h"

#include <map>
#include <mutex>

namespace cobranca {

namespace {

struct Registro {
  // The pointers are not owned. The map sorts by name, so the order of registration needs the
  // separate list.
  std::map<QString, const TqzRegrasBanco*> porNome;
  QStringList ordem;
};

Registro& Registrados() {
  static Registro r;
  return r;
}

void Registrar(const TqzRegrasBanco& regras) {
  Registro& r = Registrados();
  const QString nome = QStringLiteral("TqzBanco") + regras.Codigo;
  // Tested before the assignment, which inserts the name; a replaced bank thus keeps its place and
  // is not listed twice.
  if (!r.porNome.count(nome)) r.ordem << nome;
  r.porNome[nome] = &regras;
}

// The library's banks, registered once, before the first look-up.
Registro& Iniciado() {
  static std::once_flag uma;
  std::call_once(uma, [] {
    for (const TqzRegrasBanco* b : BancosDaBiblioteca()) Registrar(*b);
  });
  return Registrados();
}

}  // namespace

const TqzRegrasBanco* ProcurarRegrasBanco(const QString& nomeClasse) {
  const Registro& r = Iniciado();
  const auto it = r.porNome.find(nomeClasse);
  return it == r.porNome.end() ? nullptr : it->second;
}

const TqzRegrasBanco* RegrasDoBanco(const QString& codigo) {
  return ProcurarRegrasBanco(QStringLiteral("TqzBanco") + Formatar(codigo, 3));
}

QStringList ClassesRegistradas() { return Iniciado().ordem; }

void RegistrarRegrasBanco(const TqzRegrasBanco& regras) {
  // Comes first, or the later initial fill would overwrite a replacement registered under a
  // library bank's name.
  Iniciado();
  Registrar(regras);
}

QString MensagemRemessaIndisponivel(const QString& codigo, const QString& nome) {
  return QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
      .arg(codigo, nome);
}

QString MensagemRetornoIndisponivel(const QString& codigo, const QString& nome) {
  return QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2")
      .arg(codigo, nome);
}

}  // namespace cobranca
