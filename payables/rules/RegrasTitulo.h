// The rules of the payable-title record: the defaults of a new title, the checks before
// it is saved (with the fields they adjust), the favoured-party change, the checks before
// a delete and the issue-date window of "other expenses" titles. Each is a function of the
// title and of the facts read for it (the context); a refusal is a value with the
// message as the user sees it, its kind and the field that takes the focus (empty: the
// focus stays), so that the windows only show it.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>

#include <optional>

#include "platform/money/Money.h"

namespace titulos {

enum class TipoMensagem { Erro, Informacao, Aviso, ErroConversao };

struct Recusa {
  TipoMensagem tipo = TipoMensagem::Erro;
  QString mensagem;
  QString campo;   // field focused after the message; empty: none
  QString titulo;  // caption of the box when it has its own ("Atenção")
  friend bool operator==(const Recusa&, const Recusa&) = default;
};

// The fields of the title the rules read and set.
struct Titulo {
  qint64 sequencial = 0;
  qint64 codigoEmpresa = 0;
  std::optional<qint64> codigoEmpresaLocal;
  std::optional<qint64> codigoFornecedor;
  QString razaoSocialFornecedor;  // empty: no supplier found
  QString origem;
  QString modalidadePagamento;
  QString codigoEspecie;
  qint64 sequencialEspecie = 0;
  QString documento;  // enrolment number for origin "C"
  QString favorecido;
  std::optional<qint64> codigoFavorecido;
  std::optional<qint64> idContaCorrenteEntidade;
  std::optional<qint64> idContrato;
  qint64 contratoCambio = 0;  // number of exchange contracts
  QDate dataEmissao;
  QDate dataVencimento;
  std::optional<money::Money> desconto;
  QDate dataDesconto;
  QString descTipoDesconto = QStringLiteral("%");
  QString tipoDesconto = QStringLiteral("P");
  money::Money abatimento;
  qint64 codigoIndice = 0;
  QString descricaoIndice;
  qint64 codigoUsuario = 0;
  QString usuarioCriacao;
};

enum class Estado { Inserindo, Alterando };

// A contract as the check reads it.
struct Contrato {
  QString tipo;  // "FO", "DP", "CG", ...
  std::optional<qint64> codigoFornecedor;
};

// What the checks before saving read from the database and the editor.
struct ContextoGravacao {
  Estado estado = Estado::Inserindo;
  QDate hoje;                              // the workstation's day
  QHash<QString, qint64> especies;         // species code → key
  QSet<qint64> especiesPermitidas;         // keys allowed to the user
  QString descricaoTitulo;                 // the database's payee text of the key
  std::optional<bool> matriculaDaEmpresa;  // origin "C": the enrolment belongs
  bool editorTemLinhasCusto = false;
  std::optional<qint64> diasVencimentoFuturo;             // parameters row of the collection place
  std::optional<QString> situacaoFornecedor;              // nothing: no supplier row
  std::optional<bool> entidadeFornecedorAtiva;            // nothing: no entity
  std::optional<Contrato> contrato;                       // nothing: not found
  std::optional<money::Money> somaAbatimentoOcorrencias;  // nothing: no qualifying occurrence
  bool empresaPermitida = true;
  bool localPermitido = true;
  qint64 diasEmissaoAvulso = 0;                    // p$dias_emissao_titulo_avulso
  std::optional<qint64> contaFavorecido;           // first account supplier → favoured
  std::optional<qint64> codigoFavorecidoAnterior;  // stored value, when changing
  QString situacaoAprovacaoGravada;                // stored approval state, when changing
};

// The checks before saving, in their order. Adjusts the title as the steps say (payment
// modality, species key, payee text, abatement, discount kind, favoured account) and
// returns the first refusal; nothing when the title may be saved.
std::optional<Recusa> verificaAntesGravar(Titulo& titulo, const ContextoGravacao& contexto);

// The issue-date window of new "other expenses" titles.
bool habilitarDataEmissao(Estado estado, const QString& origem, qint64 diasEmissaoAvulso);
std::optional<Recusa> validaDataEmissao(const Titulo& titulo, Estado estado,
                                        qint64 diasEmissaoAvulso, QDate hoje);

// What the defaults of a new title read.
struct Especie {
  qint64 sequencial = 0;
  QString codigo;
  QString descricao;
};
struct ContextoInclusao {
  qint64 proximoSequencial = 0;  // drawn from the title sequence
  qint64 empresaLista = 0;       // the list's company choice; 0: all
  qint64 empresaAtual = 0;
  std::optional<qint64> localCobrancaParametro;  // of the current company
  qint64 codigoUsuario = 0;
  QString usuario;
  QList<Especie> especiesPermitidas;    // the user's species
  std::optional<qint64> indiceEmpresa;  // currency of the title's company
  QString descricaoIndiceEmpresa;
  QDate hoje;
};
// The species a new title gets: "DUP" when allowed, else "TIT", else the first allowed
// one; key 0 and an empty code when the user has none.
Especie especiePadrao(const QList<Especie>& permitidas);
struct NovoTitulo {
  Titulo titulo;
  QString descricaoEspecie;
};
NovoTitulo novoTitulo(const ContextoInclusao& contexto);

// The checks before a delete: the origin rule only while the list window has been
// shown; with payment approval on, the approval history by kind.
struct HistoricoAprovacao {
  qint64 aprovado = 0, vistado = 0, reprovado = 0;
};
std::optional<Recusa> verificaAntesExcluir(const QString& origem, bool listaExibida,
                                           bool aprovacaoPagamento,
                                           const HistoricoAprovacao& historico);

// The columns a stored title keeps as they are stored, whatever the window lets through:
// with payment approval on, an approved or seen title other than a forecast keeps its
// collection place, origin, species, dates, currency, value, supplier and discount, and
// its company unless data is replicated; a title changed from the list on screen keeps
// its company, species, number, supplier, due dates, currency, value, bank number,
// discount and origin; a title with payments keeps its currency.
struct ContextoBloqueio {
  bool aprovacaoPagamento = false;
  QString situacaoAprovacao;  // as stored
  QString origem;             // as stored
  bool replicacao = false;
  bool listaExibida = false;
  bool temPagamentos = false;
};
QStringList camposBloqueados(const ContextoBloqueio& contexto);
// The first locked column whose value (as text) differs from the stored one: refused
// with the focus on it.
std::optional<Recusa> verificaCamposBloqueados(const QStringList& bloqueados,
                                               const QHash<QString, QString>& gravado,
                                               const QHash<QString, QString>& atual);

// The title number as it is stored: "$", "@", "^", "`", "~", "ª", "´" and "º" become ".",
// accented vowels lose their accent (case kept); every other character, "Ç" included,
// stays.
QString limpaNumeroTitulo(const QString& numero);

}  // namespace titulos
