#pragma once
// IGuiSimpleDlg: the host's message dialog, a service looked up by name.
// Commands show information and ask yes/no questions with it.
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class IGuiSimpleDlg : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiSimpleDlg";

    // The kinds of message the commands show.
    static constexpr int kWarning = 0;      // a warning with an OK button
    static constexpr int kError = 1;        // a failure or notice with an OK button
    static constexpr int kInformation = 2;  // a text with an OK button
    static constexpr int kQuestion = 3;     // a question answered yes or no

    // The answer of a question the user agreed to (and of an information
    // the user closed).
    static constexpr int kYes = 1;

    // slot 0: Shows the text (lines separated by "\n") under the caption and
    // waits for the user. Answers kYes when the user agreed (or closed an
    // information), any other value otherwise. The commands pass 0 for
    // `a`, `b` and `c`.
    virtual int showMessage(int kind, const LumWString& text, const LumWString& caption, int a,
                            int b, int c) = 0;
};
