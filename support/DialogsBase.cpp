#include "support/DialogsBase.h"

#include "support/PathText.h"

namespace kelbrin {

namespace {
QString titleOr(const QString& title)
{
    return title.isEmpty() ? AppTitle() : title;
}

// Puts the arrow up for the length of a box and the old pointer back after it,
// so that an hourglass shown during long work returns after the question.
class ArrowWhileAsking {
public:
    explicit ArrowWhileAsking(ActiveWindow* w) : w_(w)
    {
        if (w_) {
            saved_ = w_->MousePointer();
            w_->SetMousePointer(Pointer::Arrow);
        }
    }
    ~ArrowWhileAsking()
    {
        if (w_)
            w_->SetMousePointer(saved_);
    }

private:
    ActiveWindow* w_;
    Pointer saved_ = Pointer::Default;
};
}  // namespace

bool DialogsBase::AskOkCancel(const QString& prompt, const QString& title)
{
    ArrowWhileAsking arrow(active_);
    beep();
    return showBox(BoxKind::Question, prompt, titleOr(title));
}

void DialogsBase::ShowInfo(const QString& prompt, const QString& title)
{
    ArrowWhileAsking arrow(active_);
    showBox(BoxKind::Info, prompt, titleOr(title));
}

void DialogsBase::ShowMessage(const QString& text, const QString& title)
{
    showBox(BoxKind::Plain, text, titleOr(title));
}

QString DialogsBase::AskFolder(const QString& title)
{
    const QString chosen = askPathOnly(title, QStringLiteral("パス名のみ選択してください"));
    return chosen.isEmpty() ? QString() : DirPart(chosen);
}

}  // namespace kelbrin
