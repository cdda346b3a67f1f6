// The composer's dialog: image set, eight part lists, preview, random
// composition and saving of the composed sheet.
#pragma once

#include "LayerStack.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace pastiche {

class PreviewWidget;

class ComposerDialog : public QDialog {
    Q_OBJECT

public:
    // Shows a warning to the user (title, text); tests record them instead.
    using WarningHandler = std::function<void(const QString& title, const QString& text)>;

    // Opens on the sets of graphicsDir with the set "デフォルト" chosen when
    // there is one. seed fixes the random composition (else the clock seeds it).
    explicit ComposerDialog(const QString& graphicsDir, WarningHandler warn = {},
                            std::optional<std::uint32_t> seed = {}, QWidget* parent = nullptr);
    ~ComposerDialog() override;

    // The sheet as the preview shows it and "画像生成" saves it (unscaled).
    QImage composedSheet() const { return sheet_; }
    const LayerStack& layers() const { return stack_; }

    // Writes the composed sheet to path; reports a failure to the user.
    bool saveTo(const QString& path);

public slots:
    void randomCompose();
    void generate();
    void showAbout();

private:
    void buildControls();
    void fillSetList();
    void loadSelectedSet();
    void compose();
    void warn(const QString& title, const QString& text);
    bool checkSheetUsable();

    QString graphicsDir_;
    WarningHandler warn_;
    std::mt19937 random_;
    LayerStack stack_;
    QImage sheet_;
    QString lastSaveDir_;

    QComboBox* setList_ = nullptr;
    std::array<QListWidget*, kPartCount> partLists_{};
    std::array<QLabel*, kPartCount> partLabels_{};
    std::array<QCheckBox*, kPartCount> randomBoxes_{};
    QCheckBox* doubleSize_ = nullptr;
    QCheckBox* leftHalf_ = nullptr;
    PreviewWidget* preview_ = nullptr;
};

}  // namespace pastiche
