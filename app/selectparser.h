// The parser-choice dialog shown before a file is opened, unless the user ticked "Do not ask again".
#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

struct TParserChoice {
    bool UseNewParser = true;
    bool DoNotAsk = false;
};

class TfmSelectParser : public QDialog {
    Q_OBJECT
public:
    TfmSelectParser(QWidget* owner, const QString& fileName, bool useNewParser);

    // Shows the dialog modally over owner for the file (name without folder shown); the choice on Open,
    // std::nullopt on Cancel.
    static std::optional<TParserChoice> Ask(QWidget* owner, const QString& fileName, bool useNewParser);

    TParserChoice Choice() const;

private:
    QLabel* laFileName;
    QRadioButton* rbNew;
    QRadioButton* rbOld;
    QCheckBox* cbDoNotAsk;
    QPushButton* btOpen;
    QPushButton* btCancel;
};
