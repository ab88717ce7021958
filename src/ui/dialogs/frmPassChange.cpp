/*
 * Shows the state of a PasswordDialogModel and passes user input to it; which frame, buttons,
 * texts and focus apply is decided by the model alone. Typing, keys, clicks and lost focus are
 * reported to the model first, and refresh then brings the widgets in line with its answer. Any
 * handler that changes the model must therefore call refresh afterwards. Once the model reports
 * itself closed, refresh ends the dialog.
 */
#include "ui/dialogs/frmPassChange.h"

#include "ui/shell/ContextHelp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace varnek {

namespace {

// The constructor creates one widget for each entry and refresh walks the same lists, so a new
// enumerator has to be added here as well. The enumerator values also serve as indexes into the
// widget arrays.
constexpr std::array kFrames{PasswordFrame::Enter, PasswordFrame::Confirm, PasswordFrame::Edit};
constexpr std::array kBoxes{PasswordBox::Enter, PasswordBox::Confirm, PasswordBox::Edit};
constexpr std::array kButtons{PasswordButton::Enter, PasswordButton::Confirm, PasswordButton::Save,
                              PasswordButton::Cancel};

// A string_view need not end in a zero byte, so its size is passed along.
QString qs(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

const char* boxName(PasswordBox box) {
    switch (box) {
    case PasswordBox::Enter:
        return "txtL3e";
    case PasswordBox::Confirm:
        return "txtL3c";
    case PasswordBox::Edit:
        return "txtL3";
    }
    return "";
}

const char* frameName(PasswordFrame frame) {
    switch (frame) {
    case PasswordFrame::Enter:
        return "frameEnter";
    case PasswordFrame::Confirm:
        return "frameConfirm";
    case PasswordFrame::Edit:
        return "frameEdit";
    }
    return "";
}

const char* buttonName(PasswordButton button) {
    switch (button) {
    case PasswordButton::Enter:
        return "cmdEnter";
    case PasswordButton::Confirm:
        return "cmdConfirm";
    case PasswordButton::Save:
        return "cmdSave";
    case PasswordButton::Cancel:
        return "cmdCancel";
    }
    return "";
}

// Pairs each frame with the one box inside it; the constructor relies on this to build both in a
// single loop.
PasswordBox boxOfFrame(PasswordFrame frame) {
    switch (frame) {
    case PasswordFrame::Enter:
        return PasswordBox::Enter;
    case PasswordFrame::Confirm:
        return PasswordBox::Confirm;
    case PasswordFrame::Edit:
        return PasswordBox::Edit;
    }
    return PasswordBox::Enter;
}

bool isReturn(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

frmPassChange::frmPassChange(PasswordDialogModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), model_(model) {
    setObjectName(QStringLiteral("frmPassChange"));
    setWindowTitle(qs(kPasswordDialogCaption));
    installHelpKeys(this);
    setModal(true);

    // The three frames share one place; only the model's frame is shown.
    auto* frameArea = new QWidget(this);
    auto* stack = new QGridLayout(frameArea);
    stack->setContentsMargins(0, 0, 0, 0);
    for (const PasswordFrame f : kFrames) {
        auto* frame = new QGroupBox(qs(frameCaption(f)), frameArea);
        frame->setObjectName(QString::fromLatin1(frameName(f)));
        const PasswordBox b = boxOfFrame(f);
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(QString::fromLatin1(boxName(b)));
        edit->setEchoMode(QLineEdit::Password);
        // The style sheet property takes the mask character as its numeric code, hence the
        // conversion to int.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(int(kPasswordMaskChar)));
        edit->setMinimumWidth(160);
        // The dialog sees the box's keys and focus changes before the box does, which eventFilter
        // depends on.
        edit->installEventFilter(this);
        auto* row = new QHBoxLayout(frame);
        auto* label = new QLabel(qs(boxLabel(b)), frame);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit, 1);
        stack->addWidget(frame, 0, 0);
        frames_[static_cast<std::size_t>(f)] = frame;
        boxes_[static_cast<std::size_t>(b)] = edit;
        // textEdited fires for typing but not for setText, so the texts that refresh writes do not
        // come back here as input.
        connect(edit, &QLineEdit::textEdited, this, [this, b](const QString& text) {
            model_.setText(b, text.toStdString());
            refresh();
        });
    }

    auto* buttonRow = new QHBoxLayout;
    // Save stands where Enter stands: one of the two is visible.
    auto* firstPlace = new QWidget(this);
    auto* firstStack = new QGridLayout(firstPlace);
    firstStack->setContentsMargins(0, 0, 0, 0);
    for (const PasswordButton pb : kButtons) {
        auto* button = new QPushButton(qs(buttonCaption(pb)), this);
        button->setObjectName(QString::fromLatin1(buttonName(pb)));
        // Keeps Qt from choosing a default button by focus; refresh sets the default from the
        // model.
        button->setAutoDefault(false);
        buttons_[static_cast<std::size_t>(pb)] = button;
        connect(button, &QPushButton::clicked, this, [this, pb] {
            model_.click(pb);
            refresh();
            // Forced, because the click moved the focus to the button although the model's focus
            // box may be unchanged.
            applyFocus(true);
        });
    }
    // Adding the two buttons to this layout moves them from the dialog into firstPlace; the loop
    // above must have created them by then.
    firstStack->addWidget(button(PasswordButton::Enter), 0, 0);
    firstStack->addWidget(button(PasswordButton::Save), 0, 0);
    buttonRow->addWidget(firstPlace);
    buttonRow->addWidget(button(PasswordButton::Confirm));
    buttonRow->addStretch(1);
    buttonRow->addWidget(button(PasswordButton::Cancel));

    auto* layout = new QVBoxLayout(this);
    if (!model_.introduction().empty()) {
        auto* intro = new QLabel(qs(model_.introduction()), this);
        intro->setObjectName(QStringLiteral("lblIntroduction"));
        layout->addWidget(intro);
    }
    layout->addWidget(frameArea);
    layout->addLayout(buttonRow);
    // The dialog keeps the size its layout asks for, and so adapts when refresh shows other frames
    // or buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    refresh();
}

// Finds the box by comparing pointers; an object that is none of the boxes yields Enter.
PasswordBox frmPassChange::boxOf(QObject* object) const {
    for (const PasswordBox b : kBoxes)
        if (box(b) == object)
            return b;
    return PasswordBox::Enter;
}

bool frmPassChange::eventFilter(QObject* watched, QEvent* event) {
    const auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, event);
    const PasswordBox b = boxOf(watched);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isReturn(key)) {
            // Return goes to the model and is consumed, so QDialog does not click the default
            // button for the same key press.
            model_.returnPressed(b);
            refresh();
            applyFocus(true);
            return true;
        }
        // Escape and the Tab keys only leave the box or the dialog, so the model does not hear of
        // them. Other keys are reported before the box handles them and then passed on.
        if (key->key() != Qt::Key_Escape && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            model_.keyPressed(b);
            refresh();
        }
    } else if (event->type() == QEvent::FocusOut && b == PasswordBox::Edit && !closing_) {
        model_.editBoxLostFocus();
        // The model may show a message from here; the view catches up afterwards.
        QTimer::singleShot(0, this, [this] { refresh(); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmPassChange::refresh() {
    if (model_.isClosed()) {
        // Set before closing, because hiding the dialog takes the focus from the box, and
        // eventFilter would otherwise report a lost focus to a closed model.
        closing_ = true;
        done(QDialog::Accepted);
        return;
    }
    for (const PasswordFrame f : kFrames)
        frame(f)->setVisible(model_.frameVisible(f));
    // The model may name no default button; the flag is then cleared on all of them.
    const auto defaultButton = model_.defaultButton();
    for (const PasswordButton pb : kButtons) {
        QPushButton* b = button(pb);
        b->setVisible(model_.buttonVisible(pb));
        b->setEnabled(model_.buttonEnabled(pb));
        b->setDefault(defaultButton && *defaultButton == pb);
    }
    for (const PasswordBox b : kBoxes) {
        const QString text = QString::fromStdString(model_.text(b));
        // Writing an equal text again would move the cursor to the end, which would disturb typing
        // in the middle, as refresh runs after each edit.
        if (box(b)->text() != text)
            box(b)->setText(text);
    }
    if (!focusApplied_ || model_.focus() != appliedFocus_ || model_.focusTextSelected())
        applyFocus(false);
}

// Moves the focus to the model's box. Without force it does nothing if that box was already served
// and no selection is wanted, so a refresh does not pull the focus off a button the user tabbed
// to.
void frmPassChange::applyFocus(bool force) {
    if (model_.isClosed())
        return;
    if (!force && focusApplied_ && model_.focus() == appliedFocus_ && !model_.focusTextSelected())
        return;
    QLineEdit* target = box(model_.focus());
    // In a visible dialog a hidden box cannot take the focus. appliedFocus_ is left alone here, so
    // a later call can try again. Before the dialog is shown no box is visible, and the request
    // goes through.
    if (!target->isVisible() && isVisible())
        return;
    focusApplied_ = true;
    appliedFocus_ = model_.focus();
    target->setFocus(Qt::OtherFocusReason);
    if (model_.focusTextSelected())
        target->selectAll();
}

void frmPassChange::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus set before showing may not have lasted, so it is applied afresh each time the dialog
    // appears.
    focusApplied_ = false;
    applyFocus(true);
}

void frmPassChange::reject() {
    // Escape and the close box both ask the model: without a manager password the dialog stays.
    if (model_.isClosed() || model_.closeBoxClicked()) {
        // The dialog ends as rejected here, whereas a model closed by a button or Return ends it
        // as accepted in refresh.
        closing_ = true;
        QDialog::reject();
    }
}

} // namespace varnek
