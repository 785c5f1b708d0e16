#include "ui/function_method_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <filesystem>

#include "numeric/formula_function.h"
#include "problem/function_formula.h"
#include "ui/dialog_builder.h"
#include "ui/message_box_sink.h"
#include "ui/method_properties_dialogs.h"
#include "ui/qt_text.h"
#include "ui/screen_fit.h"

namespace lumora {

namespace {

// A point field's text as the settings take it: at most field_text_limit characters.
std::string field_text(const QString& text) {
    return text.left(static_cast<qsizetype>(field_text_limit)).toStdString();
}

// The function box's text as the settings take it: whole, since a formula cut short would be
// another function.
std::string function_text_of(const QComboBox& box) {
    return box.currentText().toStdString();
}

// Checks the button with index id of group, or none when no button has that index.
void check_button(QButtonGroup& group, int id) {
    // An exclusive group keeps one button checked; unchecking all takes a pause of that rule.
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons()) {
        button->setChecked(group.id(button) == id);
    }
    group.setExclusive(true);
}

}  // namespace

Function_Method_dialog::Function_Method_dialog(Function_Method& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    dialog_builder build(*this, 349, 137);
    QPushButton* ok = build.add_ok_button({205, 116, 50, 14});
    build.add_cancel_button({292, 116, 50, 14});
    first_corner_field_ = build.add_field(1012, {25, 65, 94, 14});
    second_corner_field_ = build.add_field(1013, {129, 65, 96, 14});
    build.add_group(QStringLiteral("Domain"), {14, 16, 217, 67});
    build.add_label(QStringLiteral("Two point uniquely identify rectangle, threfore input it to "
                                   "define function domain. Example for input vector (1.1,1.2): "
                                   "1.1 1.2"),
                    {24, 29, 205, 18});
    QPushButton* square = build.add_button(QStringLiteral("Square"), {124, 48, 50, 14});

    function_box_ = new QComboBox(this);
    function_box_->setObjectName(control_name(1015));
    function_box_->setEditable(true);
    function_box_->setInsertPolicy(QComboBox::NoInsert);
    function_box_->setCompleter(nullptr);
    // A line edit keeps 32767 characters unless told otherwise and drops the rest of a paste
    // without a word; one character beyond the formula's limit lets OK refuse a longer text
    // with the reason instead.
    function_box_->lineEdit()->setMaxLength(static_cast<int>(formula_length_limit + 1));
    // The drop-down list takes the height given; the box itself keeps its natural height.
    QRect box_rect = to_pixels({24, 93, 192, 127}, build.base());
    box_rect.setHeight(function_box_->sizeHint().height());
    function_box_->setGeometry(box_rect);

    build.add_group(QStringLiteral("Functions"), {14, 82, 217, 28});
    build.add_group(QStringLiteral("Function properties"), {10, 8, 225, 105});

    extremum_group_ = new QButtonGroup(this);
    // Mnemonics that no other control of the dialog uses: Alt with the underlined letter
    // checks the button.
    extremum_group_->addButton(build.add_radio(QStringLiteral("M&ax"), {248, 30, 29, 10}), 0);
    extremum_group_->addButton(build.add_radio(QStringLiteral("M&in"), {287, 30, 27, 10}), 1);
    method_group_ = new QButtonGroup(this);
    method_group_->addButton(
        build.add_radio(QStringLiteral("&Cauchy optimization"), {245, 58, 80, 10}), 0);
    method_group_->addButton(
        build.add_radio(QStringLiteral("&Random optimization"), {245, 69, 82, 10}), 1);
    build.add_group(QStringLiteral("Max or min"), {242, 21, 91, 22});
    build.add_group(QStringLiteral("Method"), {242, 48, 91, 58});
    build.add_group(QStringLiteral("Method propeties"), {239, 8, 97, 105});
    QPushButton* properties =
        build.add_button(QStringLiteral("Method properties"), {254, 84, 67, 14});
    QPushButton* choose_file = build.add_button(QStringLiteral("Choose a file"), {178, 48, 50, 14});
    initial_field_ = build.add_field(1021, {50, 48, 57, 14});
    build.add_label(QStringLiteral("Initial:"), {27, 50, 22, 8});

    // The expected form of each field, shown when the pointer rests on it.
    first_corner_field_->setToolTip(QStringLiteral(
        "The rectangle's first corner: two or more numbers separated by blanks, e.g. -2 -2"));
    second_corner_field_->setToolTip(
        QStringLiteral("The rectangle's second corner: as many numbers as the first, e.g. 2 2"));
    initial_field_->setToolTip(QStringLiteral(
        "The start point: as many numbers as a corner, e.g. -1 -1; a point outside the "
        "rectangle is replaced by a random one"));
    function_box_->setToolTip(QStringLiteral(
        "The function whose maximum or minimum is sought: one of the list, or a formula of x_1 "
        "... x_n (x, y, z for up to three variables), e.g. (1-x)^2+100*(y-x^2)^2"));

    connect(ok, &QPushButton::clicked, this, &Function_Method_dialog::OnOkClicked);
    connect(square, &QPushButton::clicked, this, &Function_Method_dialog::OnSquare);
    connect(properties, &QPushButton::clicked, this, &Function_Method_dialog::OnMethodProperties);
    connect(choose_file, &QPushButton::clicked, this, &Function_Method_dialog::OnChooseFile);
    connect(function_box_->lineEdit(), &QLineEdit::textEdited, this,
            &Function_Method_dialog::follow_typed_function_text);
    for (QLineEdit* field : {initial_field_, first_corner_field_, second_corner_field_}) {
        connect(field, &QLineEdit::textChanged, this,
                [this] { settings_.on_point_text_changed(); });
    }

    OnInitDialog();
    // On a small screen, or at a large scale, the dialog scrolls rather than reach off the
    // screen.
    const QWidget* on_screen = parent != nullptr ? parent : this;
    fit_dialog_on_screen(*this, on_screen->screen()->availableGeometry().size());
}

void Function_Method_dialog::OnInitDialog() {
    // The list is still empty here, so the function index selects nothing yet.
    update_to_controls();
    for (const std::string_view entry : function_entries) {
        function_box_->addItem(to_qstring(entry));
    }
    function_box_->model()->sort(0);
    if (typed_formula(settings_.function_text)) {
        // A formula is the user's own text: it stands in the box as it was typed.
        show_function_entry(-1);
        show_text_from_start(*function_box_->lineEdit(),
                             QString::fromStdString(settings_.function_text));
    } else {
        select_entry_with_prefix(QString::fromStdString(settings_.function_text));
    }
    set_point_fields(
        {settings_.first_corner_text, settings_.second_corner_text, settings_.initial_text});
}

void Function_Method_dialog::select_entry_with_prefix(const QString& prefix) {
    const int count = function_box_->count();
    for (int step = 1; step <= count; ++step) {
        const int index = step % count;
        if (function_box_->itemText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            show_function_entry(index);
            return;
        }
    }
    show_function_entry(-1);
}

void Function_Method_dialog::show_function_entry(int index) {
    const bool exists = index >= 0 && index < function_box_->count();
    function_box_->setCurrentIndex(exists ? index : -1);
    show_text_from_start(*function_box_->lineEdit(),
                         exists ? function_box_->itemText(index) : QString());
}

void Function_Method_dialog::follow_typed_function_text(const QString& text) {
    // Only a text equal to an entry's names that entry; any other leaves none selected, so
    // that OK runs the function the box shows (none selected: the dome) and stores its text.
    const int index = function_box_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index == function_box_->currentIndex()) {
        return;
    }
    QLineEdit& edit = *function_box_->lineEdit();
    const int cursor = edit.cursorPosition();
    // Changing the selection rewrites the box's text; the typed text and its cursor stay.
    function_box_->setCurrentIndex(index);
    if (edit.text() != text) {
        edit.setText(text);
    }
    edit.setCursorPosition(cursor);
}

void Function_Method_dialog::set_point_fields(const point_texts& texts) {
    const std::pair<QLineEdit*, const std::string*> fields[] = {
        {first_corner_field_, &texts.first_corner},
        {second_corner_field_, &texts.second_corner},
        {initial_field_, &texts.initial},
    };
    for (const auto& [field, text] : fields) {
        show_text_from_start(*field, QString::fromStdString(*text));
        // Setting a field counts as a change even when its text stays the same.
        settings_.on_point_text_changed();
    }
}

void Function_Method_dialog::update_from_controls() {
    settings_.function_index = function_box_->currentIndex();
    settings_.extremum_kind = extremum_group_->checkedId();
    settings_.method_index = method_group_->checkedId();
}

void Function_Method_dialog::update_to_controls() {
    // A formula typed into the box (no entry selected, some text) stays: it is the user's
    // work. Otherwise the box shows the entry of function_index, or nothing for -1.
    const bool holds_formula = settings_.function_index < 0 && function_box_->currentIndex() < 0 &&
                               !function_box_->currentText().isEmpty();
    if (!holds_formula) {
        show_function_entry(settings_.function_index);
    }
    check_button(*extremum_group_, settings_.extremum_kind);
    check_button(*method_group_, settings_.method_index);
}

void Function_Method_dialog::OnOkClicked() {
    // A formula that does not read is refused before anything is committed; the box keeps it
    // for mending.
    if (const std::optional<std::string> refusal =
            refusal_at_ok(settings_, field_text(first_corner_field_->text()),
                          field_text(second_corner_field_->text()),
                          field_text(initial_field_->text()), function_text_of(*function_box_))) {
        show_warning_box(this, *refusal);
        function_box_->setFocus();
        return;
    }
    update_from_controls();
    settings_.commit_settings(field_text(first_corner_field_->text()),
                              field_text(second_corner_field_->text()),
                              field_text(initial_field_->text()), function_text_of(*function_box_));
    update_from_controls();
    // The dialog chooses one method: the list of an opened comparison gives way to the checked
    // one, which is what the next run then runs.
    settings_.methods.clear();
    accept();
}

void Function_Method_dialog::OnSquare() {
    update_from_controls();
    set_point_fields(settings_.square_preset());
    update_to_controls();
}

void Function_Method_dialog::OnChooseFile() {
    update_from_controls();
    const QString path = QFileDialog::getOpenFileName(this);
    if (!path.isEmpty()) {
        message_box_sink messages(this);
        if (const std::optional<point_texts> texts = settings_.load_problem_file(
                std::filesystem::path(path.toStdU16String()), messages)) {
            set_point_fields(*texts);
        }
    }
    update_to_controls();
}

void Function_Method_dialog::OnMethodProperties() {
    update_from_controls();
    if (settings_.method_index == 0) {
        Cauchy_properties_dialog dialog(settings_.cauchy_dialog, this);
        dialog.exec();
    } else if (settings_.method_index == 1) {
        random_properties_dialog dialog(settings_.random_dialog, this);
        dialog.exec();
    }
    update_to_controls();
}

}  // namespace lumora
