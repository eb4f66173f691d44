// Applying the paying bank and the modality to the payment-modality editor: which sub-tab
// of the bank's tab the modality belongs to, which panels, sub-tabs and radio items are
// shown and enabled, the captions of the tax sub-tabs, the few defaults each modality
// writes, and the favoured party's, payer's and drawer's identification filled from the
// title and the company (or cleared where the bank's tab does not show them).
//
// The banks whose launch forms are fixed lists are described by tables (one per bank:
// modality code -> sub-tab, panels, captions, writes; code -> controls and items
// enabled); the odd rules of a bank stay code. The banks whose modalities come from a
// list per bank (Banrisul, Safra, Sofisa, SICOOB) are in RegrasBancosLista.h.
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <vector>

#include "payment_modality/rules/TelaModalidade.h"

namespace modalidade {

// Brings the controls and the record in line with the record's paying bank and modality
// code. Shows no message and stops on no input; in browse state it only shows, hides and
// enables controls.
void AplicaModalidadeBanco(ContextoModalidade& ctx);

// The statement of the editor's Q_EmpresaLocal: tax id, name and person type of one
// company (bind codigo_empresa as a number).
QString sqlEmpresaLocal();

// Small helpers the rules share.
namespace regra {

// Whether `codigo` is one of the items of a code set written as text ("01, 03, 05").
// Items compare as exact text; the item '' stands for the empty code.
bool pertence(const QString& codigo, const char* conjunto);

bool emEdicao(const ContextoModalidade& ctx);    // the record is being edited or inserted
bool emInsercao(const ContextoModalidade& ctx);  // the record is being inserted
bool soEdicao(const ContextoModalidade& ctx);    // edited, not inserted
QString codigo(const ContextoModalidade& ctx);   // MODALIDADE_PAGAMENTO as text
double banco(const ContextoModalidade& ctx);     // CODIGO_BANCO_MODALIDADE, 0 when null

// A column of the record: null or the empty text.
bool vazio(const ContextoModalidade& ctx, const char* coluna);
QVariant valor(const ContextoModalidade& ctx, const char* coluna);
// A column of the title's row (null when there is no title).
QVariant doTitulo(const ContextoModalidade& ctx, const char* coluna);

// Writes and clears, only while the record is being edited or inserted.
void escreve(ContextoModalidade& ctx, const char* coluna, const QVariant& v);
void limpa(ContextoModalidade& ctx, std::initializer_list<const char*> colunas);

// The utilities entry step with its mode ("B" bar code, "L" the four blocks).
void habilitaArrecadacao(ContextoModalidade& ctx, const QString& modo);

}  // namespace regra

// The per-bank tables of the fixed-list banks.
namespace descritor {

enum class Estado : char { Mantem, Mostra, Oculta };

struct Visivel {
  const char* controle;
  bool visivel;
};

// A column written by a modality; `soInsercao`: only while the record is being inserted
// (otherwise while it is edited or inserted).
struct Escrita {
  const char* coluna;
  const char* valor;
  bool soInsercao = false;
};

// Extra steps of a row.
enum Passo : unsigned {
  Grade = 1,         // the bar-code field grid is rebuilt
  ArrecadacaoB = 2,  // the utilities entry switches to the bar code
  Tributos = 4,      // the bank's tax table lays out the tax panels
  Fgts = 8,          // utilities with the FGTS choice (the tax sub-tab shown beside)
  MostraPagina = 16  // the sub-tab page control is made visible
};

// One row of a bank's table: the modalities it holds and what they show.
struct LinhaAba {
  const char* codigos;
  const char* ativa = nullptr;  // made the active page and shown; null: none chosen
  Estado favorecido = Estado::Mantem;
  Estado dados = Estado::Mantem;
  // The bank's other sub-tabs are hidden, except those kept as they are.
  bool ocultaOutras = true;
  std::vector<const char*> mantidas = {};
  std::vector<Visivel> visiveis = {};  // further controls shown or hidden
  // Caption of the active sub-tab; "%1" stands for the launch form's description.
  const char* legenda = nullptr;
  unsigned passos = 0;
  std::vector<Escrita> escritas = {};
};

// A column of a tax table: the codes, the panels shown (every other panel of the table
// hidden) and the caption of the exercise label (null: left as it is).
struct ColunaTributo {
  const char* codigos;
  std::vector<const char*> mostrados;
  const char* legenda;
};
struct TabelaTributo {
  const char* rotulo;  // the label in front of EXERCICIO
  std::vector<const char*> paineis;
  std::vector<ColunaTributo> colunas;
};

// A control (or one item of a radio group, `item` >= 0) switched by the code: on for a
// code of `liga`, off for a code of `desliga`, `resto` for every other code. Run for
// every code, the empty one included.
struct RegraCodigo {
  const char* controle;
  int item;
  const char* liga;
  const char* desliga;
  Estado resto;
};

// A radio group set to an item for some codes, writing the column it is bound to.
struct Escolha {
  const char* codigos;
  const char* grupo;
  int item;
  const char* coluna;
  const char* valor;
};

struct BancoAbas {
  const char* pageControl;
  std::vector<const char*> abas;
  const char* favorecido;
  const char* dados;
  std::vector<LinhaAba> linhas;
  const TabelaTributo* tributos = nullptr;
  const char* abaTributo = nullptr;  // shown beside the utilities sub-tab for FGTS
  const char* painelFgts = nullptr;
  std::vector<RegraCodigo> visibilidade = {};  // run for every code
  std::vector<RegraCodigo> habilitacao = {};   // run for every code
  std::vector<Escolha> escolhas = {};
};

const BancoAbas& bancoBrasil();
const BancoAbas& santander();
const BancoAbas& itau();
const BancoAbas& real();
const BancoAbas& unibanco();
const BancoAbas& bradescoCnab240();
const BancoAbas& bradescoPagFor();
const BancoAbas& citibank();

// The row of a bank's table that holds `codigo` (null when none does).
const LinhaAba* linha(const BancoAbas& b, const QString& codigo);
// Applies a bank's table for the record's code; `descricao` fills the captions' "%1".
void aplica(ContextoModalidade& ctx, const BancoAbas& b, const QString& descricao = QString());

}  // namespace descritor

}  // namespace modalidade
