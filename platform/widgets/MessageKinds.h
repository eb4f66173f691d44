// The kinds of a message, its buttons and its answer: what a rule names when it
// decides that its window shows a message. Enums only, so that the rules, which
// include no widget, can use them; the message service is Dialogs.h.
#pragma once

namespace widgets {

enum class MsgIcon { Error, Warning, Information, Confirmation };
enum class MsgButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class MsgResult { None, Ok, Cancel, Yes, No };

}  // namespace widgets
