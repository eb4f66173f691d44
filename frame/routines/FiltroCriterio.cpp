/*
 * Turns filter conditions and sort lists typed by the user into SQL fragments that name only the
 * columns offered by the caller. A free criterion is cut into tokens, then checked and rewritten
 * by a recursive-descent parser; a dialog row goes through linha, which uses the same parser for
 * its value lists. Both put placeholders in the SQL and return the values beside it, so the two
 * must be passed on together. The Nomes object is shared by the fragments of one statement to keep
 * placeholder names distinct. Refused input leaves as an exception carrying a message for the
 * user.
 */
#include "frame/routines/FiltroCriterio.h"

#include <QRegularExpression>

namespace frame::filtro {

namespace {

// Counted in nao(), where each open parenthesis and each NOT adds one level. It bounds the
// recursion: 64 nested parentheses pass, the 65th is refused.
constexpr int ProfundidadeMaxima = 64;

// Menos stands apart from Op because a minus is accepted only as the sign of a number, not as
// arithmetic. Fim closes the token list.
enum class Tk { Fim, Palavra, Ident, Texto, Numero, Op, AbreP, FechaP, Virgula, Menos };

struct Token {
  Tk tipo = Tk::Fim;
  QString texto;  // a word as written, an identifier or text unquoted, an operator
  // Offsets into the typed text, fim being one past the last character. Two tokens touch when the
  // fim of one equals the inicio of the next, which is how valor() recognises a decimal comma.
  int inicio = 0, fim = 0;
};

[[noreturn]] void recusa(const QString& motivo) { throw ErroCriterio(motivo); }

// Whether every digit of the text is one of 0 to 9.
bool soDigitosAscii(const QString& s) {
  // Only digits are examined, so letters and signs pass; a digit of another script, which
  // isDigit() accepts, makes the answer false.
  for (const QChar c : s)
    if (c.isDigit() && c.unicode() >= 128) return false;
  return true;
}

// Cuts the text into tokens or refuses it at the first character it cannot place. The list ends
// with a Fim token, so the parser has a current token to look at even for an empty text.
QVector<Token> tokens(const QString& s) {
  QVector<Token> out;
  int i = 0;
  const int n = int(s.size());
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Token t;
    t.inicio = i;
    // Tested before the single minus, or "--" would become two Menos tokens. Inside quotes these
    // characters are ordinary text, because the quoted branch consumes the whole literal at once;
    // the same holds for ";".
    if ((c == u'-' && i + 1 < n && s[i + 1] == u'-') ||
        (c == u'/' && i + 1 < n && s[i + 1] == u'*'))
      recusa(QStringLiteral("Comentários não são permitidos no critério."));
    if (c == u';')
      recusa(QStringLiteral("O critério deve ser uma única condição (\";\" não é permitido)."));
    if (c == u'\'' || c == u'"') {
      const QChar q = c;
      QString v;
      ++i;
      for (;;) {
        if (i >= n)
          recusa(q == u'\'' ? QStringLiteral("Texto sem o apóstrofo final.")
                            : QStringLiteral("Nome de campo sem as aspas finais."));
        if (s[i] == q) {
          // A doubled quote stands for one: 'D''Ávila' is stored as D'Ávila. A single one ends the
          // token.
          if (i + 1 < n && s[i + 1] == q) {
            v += q;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        v += s[i++];
      }
      t.tipo = q == u'\'' ? Tk::Texto : Tk::Ident;
      t.texto = v;
    } else if (c.isDigit()) {
      while (i < n && s[i].isDigit()) ++i;
      // The point belongs to the number only when a digit follows it. In "1." it is left over and
      // refused as a character on the next turn.
      if (i + 1 < n && s[i] == u'.' && s[i + 1].isDigit()) {
        ++i;
        while (i < n && s[i].isDigit()) ++i;
      }
      // Refuses "12a" whole instead of reading the number 12 followed by the word a.
      if (i < n && (s[i].isLetter() || s[i] == u'_'))
        recusa(QStringLiteral("Número inválido: %1").arg(s.mid(t.inicio, i - t.inicio + 1)));
      // Numbers are written with the digits 0 to 9; digits of other scripts are no number.
      if (!soDigitosAscii(s.mid(t.inicio, i - t.inicio)))
        recusa(QStringLiteral("Número inválido: %1").arg(s.mid(t.inicio, i - t.inicio)));
      t.tipo = Tk::Numero;
      t.texto = s.mid(t.inicio, i - t.inicio);
    } else if (c.isLetter() || c == u'_') {
      while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'$' || s[i] == u'#'))
        ++i;
      t.tipo = Tk::Palavra;
      t.texto = s.mid(t.inicio, i - t.inicio);
    } else if (c == u'(' || c == u')' || c == u',') {
      t.tipo = c == u'(' ? Tk::AbreP : c == u')' ? Tk::FechaP : Tk::Virgula;
      t.texto = c;
      ++i;
    } else if (c == u'-') {
      t.tipo = Tk::Menos;
      t.texto = c;
      ++i;
    } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
      QString op = c;
      ++i;
      if (i < n && ((c == u'<' && (s[i] == u'>' || s[i] == u'=')) || (c == u'>' && s[i] == u'=') ||
                    (c == u'!' && s[i] == u'='))) {
        op += s[i++];
      }
      if (op == u"!") recusa(QStringLiteral("Caractere não permitido no critério: !"));
      t.tipo = Tk::Op;
      // Both spellings of "different" leave as "<>", so the operator text can go straight into the
      // SQL.
      t.texto = op == u"!=" ? QStringLiteral("<>") : op;
    } else {
      recusa(QStringLiteral("Caractere não permitido no critério: %1").arg(c));
    }
    t.fim = i;
    out.push_back(t);
  }
  Token fim;
  fim.inicio = fim.fim = n;
  out.push_back(fim);
  return out;
}

// A name in double quotes is an Ident and never matches here, so a column called "and" or "select"
// can still be used when quoted.
bool ehPalavra(const Token& t, const char* p) {
  return t.tipo == Tk::Palavra && t.texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
}

// Shows a token in an error message, with the quotes that tokens() removed put back.
QString mostra(const Token& t) {
  switch (t.tipo) {
    case Tk::Fim:
      return QStringLiteral("o fim do critério");
    case Tk::Texto:
      return textoSql(t.texto);
    case Tk::Ident:
      return identificador(t.texto);
    default:
      return QStringLiteral("\"%1\"").arg(t.texto);
  }
}

// A number as typed ("1", "1.5", "1,5", "-2") bound by the column's class.
QVariant numero(const QString& texto, Classe c, data::FieldType& tipo) {
  QString t = texto;
  t.replace(u',', u'.');
  // A text column keeps the number exactly as typed, so 007 does not lose its zeros and "1,5"
  // keeps its comma.
  if (c == Classe::Texto) {
    tipo = data::FieldType::String;
    return texto;
  }
  bool ok = false;
  if (!t.contains(u'.')) {
    const qlonglong v = t.toLongLong(&ok);
    if (ok) {
      tipo = data::FieldType::LargeInt;
      return v;
    }
  }
  // Reached by decimals and by whole numbers too large for 64 bits, which are then bound as
  // floating point.
  const double v = t.toDouble(&ok);
  if (!ok) recusa(QStringLiteral("Número inválido: %1").arg(texto));
  tipo = data::FieldType::Float;
  return v;
}

// Recursive-descent parser for one text, with one method per precedence level: ou() calls e_(),
// which calls nao(), which calls predicado() or starts again at ou() inside parentheses. Each
// method begins at the token under pos_ and leaves pos_ after what it consumed. Columns and names
// are held by reference and must outlive the parser. One object serves for one call of criterio()
// or lista().
class Analisador {
 public:
  Analisador(const QString& texto, const QVector<Coluna>& colunas, Nomes& nomes)
      : tk_(tokens(texto)), colunas_(colunas), nomes_(nomes) {}

  Criterio criterio() {
    Criterio c;
    // A blank text is no error: it gives a criterion without SQL and without values.
    if (atual().tipo == Tk::Fim) return c;
    c.sql = ou(0).sql;
    if (atual().tipo == Tk::FechaP) recusa(QStringLiteral("Parênteses não balanceados."));
    // ou() stops at the first token it cannot use, so without this check the rest of "a = 1 b = 2"
    // would be dropped silently.
    if (atual().tipo != Tk::Fim)
      recusa(QStringLiteral("Texto inesperado: %1.").arg(mostra(atual())));
    c.valores = valores_;
    return c;
  }

  // A list of values alone ("1, 2, 'x'"), for the table dialog's IN.
  QString lista(Classe c) {
    QStringList partes;
    for (;;) {
      // The comma always separates here: "1,5" is two values, and a decimal needs the point. The
      // values stay in valores_, where the caller collects them.
      partes << valor(c, false);
      if (atual().tipo != Tk::Virgula) break;
      ++pos_;
    }
    if (atual().tipo == Tk::FechaP) recusa(QStringLiteral("Parênteses não balanceados."));
    if (atual().tipo != Tk::Fim)
      recusa(QStringLiteral("Texto inesperado: %1.").arg(mostra(atual())));
    return partes.join(QStringLiteral(", "));
  }

  QVector<Valor> valores_;

 private:
  struct Expr {
    QString sql;
    bool grupo = false;  // already between parentheses
  };

  const Token& atual() const { return tk_[pos_]; }
  // Stops at the final Fim token, so looking ahead near the end never leaves the list.
  const Token& seguinte(int k = 1) const {
    return tk_[std::min<int>(pos_ + k, int(tk_.size()) - 1)];
  }

  // Joins the parts without adding parentheses. This keeps the meaning because e_() has already
  // taken the AND terms, the same precedence SQL gives them: in "a = 1 OR b = 2 AND c = 3" the
  // right-hand part arrives as one piece.
  Expr ou(int prof) {
    Expr e = e_(prof);
    while (ehPalavra(atual(), "OR")) {
      ++pos_;
      Expr d = e_(prof);
      e = {e.sql + QStringLiteral(" OR ") + d.sql, false};
    }
    return e;
  }

  Expr e_(int prof) {
    Expr e = nao(prof);
    while (ehPalavra(atual(), "AND")) {
      ++pos_;
      Expr d = nao(prof);
      e = {e.sql + QStringLiteral(" AND ") + d.sql, false};
    }
    return e;
  }

  Expr nao(int prof) {
    if (prof > ProfundidadeMaxima) recusa(QStringLiteral("Critério com parênteses demais."));
    if (ehPalavra(atual(), "NOT")) {
      ++pos_;
      Expr x = nao(prof + 1);
      // The operand is wrapped unless it already is: NOT a = 1 becomes NOT ("a" = :FILTRO_1),
      // while NOT (a = 1) gets no second pair.
      return {
          QStringLiteral("NOT ") + (x.grupo ? x.sql : QLatin1Char('(') + x.sql + QLatin1Char(')')),
          false};
    }
    if (atual().tipo == Tk::AbreP) {
      ++pos_;
      if (ehPalavra(atual(), "SELECT") || ehPalavra(atual(), "WITH"))
        recusa(QStringLiteral("Sub-consultas não são permitidas no critério."));
      // Parentheses hold a whole condition, not a column or a value, so "(a) = 1" is refused for
      // lacking an operator after a.
      Expr x = ou(prof + 1);
      if (atual().tipo != Tk::FechaP) recusa(QStringLiteral("Parênteses não balanceados."));
      ++pos_;
      return {QLatin1Char('(') + x.sql + QLatin1Char(')'), true};
    }
    return {predicado(), false};
  }

  // Finds the column under pos_ and moves past it. The reference points into the caller's list,
  // whose spelling of the name is the one written to the SQL.
  const Coluna& coluna() {
    const Token& t = atual();
    if (t.tipo == Tk::Palavra) {
      if (ehPalavra(t, "SELECT") || ehPalavra(t, "WITH"))
        recusa(QStringLiteral("Sub-consultas não são permitidas no critério."));
      // Comes before the lookup, so that upper(nome) is reported as a function and not as an
      // unknown column.
      if (seguinte().tipo == Tk::AbreP)
        recusa(QStringLiteral("Funções não são permitidas no critério: %1.").arg(t.texto));
    } else if (t.tipo != Tk::Ident) {
      if (t.tipo == Tk::FechaP) recusa(QStringLiteral("Parênteses não balanceados."));
      recusa(QStringLiteral("Campo esperado em vez de %1.").arg(mostra(t)));
    }
    for (const Coluna& c : colunas_) {
      if (c.nome.compare(t.texto, Qt::CaseInsensitive) == 0) {
        ++pos_;
        return c;
      }
    }
    recusa(QStringLiteral("Campo não disponível: %1.").arg(t.texto));
  }

  // Stores the value under a fresh name and returns its placeholder, such as ":FILTRO_1". valores_
  // therefore follows the order in which values were read.
  QString liga(const QVariant& v, data::FieldType tipo) {
    Valor val{nomes_.proximo(), v, tipo};
    valores_.push_back(val);
    return QLatin1Char(':') + val.nome;
  }

  // A literal, bound by the class of the column it meets.
  QString valor(Classe c, bool virgulaDecimal) {
    const Token t = atual();
    if (t.tipo == Tk::Menos || t.tipo == Tk::Numero) {
      QString txt;
      if (t.tipo == Tk::Menos) {
        ++pos_;
        if (atual().tipo != Tk::Numero) recusa(QStringLiteral("Número esperado após \"-\"."));
        txt = QStringLiteral("-");
      }
      const Token num = atual();
      ++pos_;
      txt += num.texto;
      // "1,5" written together is a decimal comma.
      if (virgulaDecimal && !num.texto.contains(u'.') && atual().tipo == Tk::Virgula &&
          atual().inicio == num.fim && seguinte().tipo == Tk::Numero &&
          seguinte().inicio == atual().fim && !seguinte().texto.contains(u'.')) {
        // "1,5" arrives as three tokens that touch; the fraction is appended and both extra tokens
        // are skipped, giving 1.5 in a numeric column. With a blank, as in "1, 5", the comma stays
        // and the criterion is refused as unexpected text.
        txt += QLatin1Char(',') + seguinte().texto;
        pos_ += 2;
      }
      data::FieldType tipo{};
      const QVariant v = numero(txt, c, tipo);
      return liga(v, tipo);
    }
    if (t.tipo == Tk::Texto) {
      ++pos_;
      // Midnight counts as a date alone, so '05/03/2024' is bound as Date and '05/03/2024 10:30'
      // as DateTime. Text that is no date falls through and is bound with type Unknown, whereas
      // linha() throws for it.
      if (c == Classe::Data) {
        if (auto d = lerData(t.texto)) {
          if (d->time() == QTime(0, 0)) return liga(d->date(), data::FieldType::Date);
          return liga(*d, data::FieldType::DateTime);
        }
      }
      return liga(t.texto, c == Classe::Texto ? data::FieldType::String : data::FieldType::Unknown);
    }
    // The one function accepted, and it is resolved here: the SQL receives a bound date, not the
    // call. The date itself must be written with slashes whichever of the two formats is named,
    // which is also how literal() writes it.
    if (ehPalavra(t, "TO_DATE") && seguinte().tipo == Tk::AbreP) {
      pos_ += 2;
      const Token d = atual();
      if (d.tipo != Tk::Texto) recusa(QStringLiteral("TO_DATE espera uma data entre apóstrofos."));
      ++pos_;
      if (atual().tipo != Tk::Virgula)
        recusa(QStringLiteral("TO_DATE espera o formato 'DD-MM-YYYY'."));
      ++pos_;
      const Token f = atual();
      QString fmt = f.texto.trimmed().toUpper();
      if (f.tipo != Tk::Texto || (fmt != u"DD-MM-YYYY" && fmt != u"DD/MM/YYYY"))
        recusa(QStringLiteral("TO_DATE espera o formato 'DD-MM-YYYY'."));
      ++pos_;
      if (atual().tipo != Tk::FechaP) recusa(QStringLiteral("Parênteses não balanceados."));
      ++pos_;
      const auto dt = lerData(d.texto);
      if (!dt || dt->time() != QTime(0, 0))
        recusa(QStringLiteral("Data inválida: '%1'.").arg(d.texto));
      return liga(dt->date(), data::FieldType::Date);
    }
    if (t.tipo == Tk::Palavra) {
      if (ehPalavra(t, "SELECT") || ehPalavra(t, "WITH"))
        recusa(QStringLiteral("Sub-consultas não são permitidas no critério."));
      if (seguinte().tipo == Tk::AbreP)
        recusa(QStringLiteral("Funções não são permitidas no critério: %1.").arg(t.texto));
    }
    if (t.tipo == Tk::AbreP && (ehPalavra(seguinte(), "SELECT") || ehPalavra(seguinte(), "WITH")))
      recusa(QStringLiteral("Sub-consultas não são permitidas no critério."));
    // Another column lands here too: the right side of a comparison must be a value.
    recusa(QStringLiteral("Valor esperado em vez de %1.").arg(mostra(t)));
  }

  // One comparison: a column, an operator and its values. The name is written quoted and in the
  // list's own spelling, whatever capitals the user typed.
  QString predicado() {
    const Coluna& col = coluna();
    const QString nome = identificador(col.nome);
    const Classe c = classeDe(col.tipo);
    const Token op = atual();
    if (op.tipo == Tk::Op) {
      ++pos_;
      return nome + QLatin1Char(' ') + op.texto + QLatin1Char(' ') + valor(c, true);
    }
    if (ehPalavra(op, "IS")) {
      ++pos_;
      bool negado = false;
      if (ehPalavra(atual(), "NOT")) {
        negado = true;
        ++pos_;
      }
      if (!ehPalavra(atual(), "NULL")) recusa(QStringLiteral("NULL esperado após IS."));
      ++pos_;
      return nome + (negado ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    }
    bool negado = false;
    // NOT here belongs to LIKE, BETWEEN or IN. Before anything else it ends in the refusal at the
    // bottom.
    if (ehPalavra(op, "NOT")) {
      negado = true;
      ++pos_;
    }
    const QString nao = negado ? QStringLiteral(" NOT") : QString();
    if (ehPalavra(atual(), "LIKE")) {
      ++pos_;
      if (atual().tipo != Tk::Texto)
        recusa(QStringLiteral("LIKE espera um texto entre apóstrofos."));
      // The pattern is bound as typed, so % and _ keep their meaning as wildcards.
      const QString padrao = atual().texto;
      ++pos_;
      // A column of another class meets LIKE as text.
      const QString lado = c == Classe::Texto ? nome : QStringLiteral("CAST(%1 AS text)").arg(nome);
      return lado + nao + QStringLiteral(" LIKE ") + liga(padrao, data::FieldType::String);
    }
    if (ehPalavra(atual(), "BETWEEN")) {
      ++pos_;
      const QString a = valor(c, true);
      // This AND is consumed here, before e_() can take it for a connector: in "a BETWEEN 1 AND 5
      // AND b = 2" only the second one joins conditions.
      if (!ehPalavra(atual(), "AND")) recusa(QStringLiteral("AND esperado em BETWEEN."));
      ++pos_;
      const QString b = valor(c, true);
      return nome + nao + QStringLiteral(" BETWEEN ") + a + QStringLiteral(" AND ") + b;
    }
    if (ehPalavra(atual(), "IN")) {
      ++pos_;
      if (atual().tipo != Tk::AbreP)
        recusa(QStringLiteral("IN espera uma lista de valores entre parênteses."));
      ++pos_;
      QStringList partes;
      for (;;) {
        // Decimal commas are off, so IN (1,5) holds two values. An empty list is refused because
        // valor() meets the closing parenthesis.
        partes << valor(c, false);
        if (atual().tipo == Tk::Virgula) {
          ++pos_;
          continue;
        }
        if (atual().tipo != Tk::FechaP) recusa(QStringLiteral("Parênteses não balanceados."));
        ++pos_;
        break;
      }
      return nome + nao + QStringLiteral(" IN (") + partes.join(QStringLiteral(", ")) +
             QLatin1Char(')');
    }
    recusa(QStringLiteral("Operador esperado após o campo %1.").arg(col.nome));
  }

  QVector<Token> tk_;
  int pos_ = 0;
  const QVector<Coluna>& colunas_;
  Nomes& nomes_;
};

const Coluna& colunaListada(const QString& nome, const QVector<Coluna>& colunas) {
  for (const Coluna& c : colunas)
    if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) return c;
  recusa(QStringLiteral("Campo não disponível: %1.").arg(nome));
}

}  // namespace

// The base class receives the message as UTF-8 for what(); motivo_ keeps the QString.
ErroCriterio::ErroCriterio(const QString& motivo)
    : std::runtime_error(motivo.toStdString()), motivo_(motivo) {}

// Decides how a typed value is bound. Numbers and the remaining types share Outro, where the form
// of the text decides instead.
Classe classeDe(data::FieldType t) {
  switch (t) {
    case data::FieldType::String:
      return Classe::Texto;
    case data::FieldType::Date:
    case data::FieldType::DateTime:
      return Classe::Data;
    default:
      return Classe::Outro;
  }
}

// Skips names already in use, ignoring case: with filtro_1 taken, the first answer is FILTRO_2.
// The counter only advances, so one object must serve all fragments of a statement or their names
// would collide.
QString Nomes::proximo() {
  for (;;) {
    const QString n = QStringLiteral("FILTRO_%1").arg(++seq_);
    bool usado = false;
    for (const QString& u : emUso_) usado = usado || u.compare(n, Qt::CaseInsensitive) == 0;
    if (!usado) return n;
  }
}

Criterio analisa(const QString& texto, const QVector<Coluna>& colunas, Nomes& nomes) {
  return Analisador(texto, colunas, nomes).criterio();
}

// Doubles inner quotes so that the name stays one identifier: a"b becomes "a""b".
QString identificador(const QString& nome) {
  QString n = nome;
  n.replace(u'"', QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

QString textoSql(const QString& valor) {
  QString v = valor;
  v.replace(u'\'', QStringLiteral("''"));
  return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Builds the column list of an ORDER BY: "nome desc" and "data" give "nome" desc,"data". No items
// give an empty text.
QString ordenacao(const QStringList& itens, const QVector<Coluna>& colunas) {
  static const QRegularExpression desc(QStringLiteral("\\s+desc$"),
                                       QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (const QString& item : itens) {
    QString nome = item.trimmed();
    // The pattern needs a blank before desc, so a column named just desc is still a column. A
    // quoted name ending in desc is not cut either, since its last character is the quote.
    const bool decrescente = desc.match(nome).hasMatch();
    if (decrescente) nome = nome.left(nome.lastIndexOf(desc)).trimmed();
    if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"'))
      nome = nome.mid(1, nome.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    const Coluna* achada = nullptr;
    for (const Coluna& c : colunas)
      if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) achada = &c;
    if (!achada) recusa(QStringLiteral("Campo de classificação não disponível: %1.").arg(nome));
    out << identificador(achada->nome) + (decrescente ? QStringLiteral(" desc") : QString());
  }
  return out.join(QLatin1Char(','));
}

// Reads day/month/year with an optional hour and minute, seconds being optional too. Surrounding
// blanks are ignored. A date missing from the calendar, such as 31/02/2024, gives no value.
std::optional<QDateTime> lerData(const QString& texto) {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
  const auto m = re.match(texto.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  if (!d.isValid()) return std::nullopt;
  QTime t(0, 0);
  if (m.capturedLength(4) > 0) {
    // Missing seconds are captured as an empty text, which toInt() turns into 0.
    t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid()) return std::nullopt;
  }
  return QDateTime(d, t);
}

// Writes a value as criterion text instead of binding it. A date loses its time: "5/3/2024 10:30"
// gives TO_DATE('05/03/2024', 'DD-MM-YYYY'), a form valor() reads back. Only an unreadable date
// gives no result.
std::optional<QString> literal(Classe c, const QString& valor) {
  switch (c) {
    case Classe::Texto:
      return textoSql(valor);
    case Classe::Data: {
      const auto d = lerData(valor);
      if (!d) return std::nullopt;
      return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')")
          .arg(d->date().toString(QStringLiteral("dd/MM/yyyy")));
    }
    case Classe::Outro:
      break;
  }
  return valor;
}

// These are the exact words linha() compares with; one added here without a branch there would be
// refused as invalid.
QStringList operadoresLinha() {
  return {QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"),      QStringLiteral("DIFERENTE"),
          QStringLiteral("ENTRE"),    QStringLiteral("FINALIZADO"),  QStringLiteral("IGUAL"),
          QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),       QStringLiteral("MAIOR IGUAL"),
          QStringLiteral("MENOR"),    QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};
}

// Turns one dialog row into SQL and appends its values to valores. When it throws, values bound
// before the failure remain there, as with the first limit of ENTRE when the second is no date.
QString linha(const Linha& l, bool primeira, const QVector<Coluna>& colunas, Nomes& nomes,
              QVector<Valor>& valores) {
  const Coluna& col = colunaListada(l.campo.trimmed(), colunas);
  const Classe c = classeDe(col.tipo);
  QString conector;
  // The first row has nothing to join to, so its connector is not even checked.
  if (!primeira) {
    const QString k = l.conector.trimmed().toUpper();
    if (k == u"E")
      conector = QStringLiteral("AND");
    else if (k == u"OU")
      conector = QStringLiteral("OR");
    else
      recusa(QStringLiteral("Conector inválido: %1.").arg(l.conector.trimmed()));
  }
  const QString nome = identificador(col.nome);
  const QString op = l.operador.trimmed().toUpper();

  // A value typed in a row, bound by the column's class. Dates must be dates.
  auto um = [&](const QString& v) -> QString {
    if (c == Classe::Data) {
      const auto d = lerData(v);
      if (!d) throw DataInvalida();
      Valor val{nomes.proximo(), d->time() == QTime(0, 0) ? QVariant(d->date()) : QVariant(*d),
                d->time() == QTime(0, 0) ? data::FieldType::Date : data::FieldType::DateTime};
      valores.push_back(val);
      return QLatin1Char(':') + val.nome;
    }
    Valor val{nomes.proximo(), QVariant(), data::FieldType::String};
    if (c == Classe::Texto) {
      val.valor = v;
    } else {
      // A number as typed ("1,5" or "1.5"); anything else goes as text for the server to read.
      static const QRegularExpression num(QStringLiteral("^-?\\d+(?:[.,]\\d+)?$"));
      const QString t = v.trimmed();
      // Applies to the whole text, so a digit of another script is refused even where the rest
      // would have gone through as plain text.
      if (!soDigitosAscii(t)) recusa(QStringLiteral("Número inválido: %1").arg(t));
      if (num.match(t).hasMatch()) {
        // "-1,5" becomes -1.5 as Float and "10" a LargeInt; numero() sets the type along with the
        // value.
        val.valor = numero(t, c, val.tipo);
      } else {
        val.valor = v;
        val.tipo = data::FieldType::Unknown;
      }
    }
    valores.push_back(val);
    return QLatin1Char(':') + val.nome;
  };
  // Binds a LIKE pattern. Columns that are not text are cast first, so "contains 12" also works on
  // a number.
  auto como = [&](const QString& padrao) {
    Valor val{nomes.proximo(), padrao, data::FieldType::String};
    valores.push_back(val);
    return (c == Classe::Texto ? nome : QStringLiteral("CAST(%1 AS text)").arg(nome)) +
           QStringLiteral(" LIKE :") + val.nome;
  };

  QString expr;
  if (op == u"IGUAL")
    expr = nome + QStringLiteral(" = ") + um(l.valor1);
  else if (op == u"DIFERENTE")
    expr = nome + QStringLiteral(" <> ") + um(l.valor1);
  else if (op == u"MAIOR")
    expr = nome + QStringLiteral(" > ") + um(l.valor1);
  else if (op == u"MAIOR IGUAL")
    expr = nome + QStringLiteral(" >= ") + um(l.valor1);
  else if (op == u"MENOR")
    expr = nome + QStringLiteral(" < ") + um(l.valor1);
  else if (op == u"MENOR IGUAL")
    expr = nome + QStringLiteral(" <= ") + um(l.valor1);
  else if (op == u"INICIADO")
    expr = como(l.valor1 + QLatin1Char('%'));
  else if (op == u"FINALIZADO")
    expr = como(QLatin1Char('%') + l.valor1);
  else if (op == u"CONTENDO")
    expr = como(QLatin1Char('%') + l.valor1 + QLatin1Char('%'));
  else if (op == u"ENTRE") {
    // Bound in its own statement because C++ does not fix the order in which the operands of + are
    // evaluated; this way the lower limit takes the first name.
    const QString a1 = um(l.valor1);
    expr = nome + QStringLiteral(" BETWEEN ") + a1 + QStringLiteral(" AND ") + um(l.valor2);
  } else if (op == u"DENTRO") {
    // The nested parser draws from the same Nomes, so its placeholders continue the numbering; its
    // values must then be copied over, or the names in the list would have none.
    Analisador lista(l.valor1.trimmed(), colunas, nomes);
    const QString itens = lista.lista(c);
    valores += lista.valores_;
    expr = nome + QStringLiteral(" IN (") + itens + QLatin1Char(')');
  } else if (op == u"NULO")
    expr = nome + QStringLiteral(" IS NULL");
  else
    recusa(QStringLiteral("Operador inválido: %1.").arg(l.operador.trimmed()));

  // A later row reads like AND  "valor" > :FILTRO_2; the first starts with the two blanks alone.
  return conector + QStringLiteral("  ") + expr;
}

}  // namespace frame::filtro
