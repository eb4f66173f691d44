// What the launch-form rules share: the record's fields as they read and write them.
// Every write happens only while the record is being edited or inserted, and only when
// the value differs from what the field holds.
#pragma once

#include <QString>
#include <QVariant>

#include "payment_modality/windows/FormasLancamento.h"

namespace data {
class Field;
class Session;
}  // namespace data

namespace modalidade::formas {

bool editando(const ContextoModalidade& c);
bool inserindo(const ContextoModalidade& c);
data::Field& campo(const ContextoModalidade& c, const char* nome);
// Null or an empty text.
bool vazio(const ContextoModalidade& c, const char* nome);
QString texto(const ContextoModalidade& c, const char* nome);
double numero(const ContextoModalidade& c, const char* nome);  // 0 for null

void poe(const ContextoModalidade& c, const char* nome, const QVariant& v);
void limpa(const ContextoModalidade& c, const char* nome);
void aplica(const ContextoModalidade& c, const Escrita& e);
void limpaInss(const ContextoModalidade& c);
void limpaGrupos(const ContextoModalidade& c, unsigned grupos);
void edicao(const ContextoModalidade& c, const char* controle, Edicao e);

// The editor's session (the library's when the context names none).
data::Session& sessao(const ContextoModalidade& c);
// A column of the title list's current row; null when there is none.
QVariant valorTitulo(const ContextoModalidade& c, const char* nome);

}  // namespace modalidade::formas
