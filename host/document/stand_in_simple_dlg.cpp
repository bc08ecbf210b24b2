/*
 * Answers a message without waiting for anyone: it is stored, the answer is chosen by its kind,
 * and the text goes to the stream if one is set.
 */
#include "host/document/stand_in_simple_dlg.h"

#include <ostream>

#include "frame/query_context.h"

bool StandInSimpleDlg::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGuiSimpleDlg*>(this),
                              IGuiSimpleDlg::kInterfaceName);
}

int StandInSimpleDlg::showMessage(int kind, const LumWString& text, const LumWString& caption, int,
                                  int, int) {
    messages_.push_back({kind, text.utf8(), caption.utf8()});
    const bool question = kind == kQuestion;
    const int answer = question ? questionAnswer_ : kYes;
    if (out_) {
        *out_ << messages_.back().text;
        // An answer other than kYes is written as " no", but returned unchanged.
        if (question) *out_ << (answer == kYes ? " yes" : " no");
        *out_ << '\n';
    }
    return answer;
}
