// What undoing a load's invoicing asks of the partner integrations: the reclassification
// webhook of the load. The integrations build on this library: the module installs the
// poster at load; until then no webhook is posted.
#pragma once

#include <QString>
#include <functional>

namespace data {
class Session;
}

// Posts the reclassification of the load's invoicing being undone and returns "OK" or
// the error text.
using PostagemReclassificacao = std::function<QString(data::Session& sessao, qlonglong romaneio)>;
void InstalaReclassificacao(PostagemReclassificacao postagem);

// The step desfazerFaturamento runs for each load once its undo is done: the installed
// poster on the session, throwing its result when it is not "OK" (the load's undo is
// then rolled back); empty when none is installed.
std::function<void(qlonglong)> ReclassificacaoInstalada(data::Session& sessao);
