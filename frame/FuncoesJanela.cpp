/*
 * Reads the company logo and checks a user permission through the library session; logo failures
 * are swallowed, whereas database errors in the permission check reach the caller.
 */
#include "frame/FuncoesJanela.h"

#include "frame/routines/SessaoBiblioteca.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {
data::Session& sessao() { return frame::sessaoBiblioteca(); }
}  // namespace

QImage LogotipoEmpresa() {
  // sessao() is called inside the try, so anything it throws also ends in a null image, as do
  // bytes that QImage cannot decode.
  try {
    data::Query q(sessao());
    q.setSql(QStringLiteral(
        "SELECT logotipo FROM zorva_fis.empresa WHERE codigo_empresa = pkg_zorva.get_empresa()"));
    q.open();
    if (q.isEmpty()) return {};
    const data::Field& f = q.fieldByName(QStringLiteral("LOGOTIPO"));
    if (f.isNull()) return {};
    return QImage::fromData(f.asBlob());
  } catch (...) {
    return {};
  }
}

void VerificaPermissaoFaturarCTe() {
  data::Query q(sessao());
  q.setSql(QStringList{
      QStringLiteral("SELECT coalesce(cte_permitir_faturar, 1) AS cte_permitir_faturar"),
      QStringLiteral("  FROM zorva_rh.funcionario"),
      QStringLiteral(" WHERE username = trim(zorva.usuario())")});
  q.open();
  // The coalesce has already turned a NULL column into 1, which permits; 0 or no matching row
  // refuses.
  const bool permitido =
      !q.isEmpty() && q.fieldByName(QStringLiteral("CTE_PERMITIR_FATURAR")).asFloat() != 0;
  if (permitido) return;
  widgets::Dialogs::message(
      widgets::MsgIcon::Warning, {},
      QStringLiteral("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de "
                     "Funcionário aba \"Permissões\" sub-aba \"CTe\". Por Favor Verifique!"),
      widgets::MsgButtons::Ok);
  throw widgets::SilentAbort();
}
