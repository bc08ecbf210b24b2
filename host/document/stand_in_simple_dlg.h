#pragma once
// The stand-in host's message dialog ("IGuiSimpleDlg"): records every
// message shown (kind, text, caption). An information is closed at once
// (answer 1). A question gets the answer set for it (1, yes, unless the
// test chose another), as if the user had clicked it.
//
// With an output stream (the program's standard output) each message is
// also written there as the user would read it: the text on its own
// lines; a question followed by the answer, " yes" (1) or " no".

#include <iosfwd>
#include <string>
#include <vector>

#include "host_api/igui_simple_dlg.h"

class StandInSimpleDlg : public virtual IGuiSimpleDlg {
public:
    static constexpr const char kClassName[] = "StandInSimpleDlg";

    struct Message {
        int kind = 0;
        std::string text;  // UTF-8
        std::string caption;
    };

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    int showMessage(int kind, const LumWString& text, const LumWString& caption, int a, int b,
                    int c) override;

    // The answer to every later question.
    void setQuestionAnswer(int answer) { questionAnswer_ = answer; }
    // Where the messages are written (null: nowhere).
    void setOutput(std::ostream* out) { out_ = out; }
    std::ostream* output() const { return out_; }
    const std::vector<Message>& messages() const { return messages_; }
    void clear() { messages_.clear(); }

private:
    int questionAnswer_ = kYes;
    std::ostream* out_ = nullptr;
    std::vector<Message> messages_;
};
