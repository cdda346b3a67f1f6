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
    // The file name the save dialog offers: the set and the chosen files,
    // "デフォルト_red_long.png".
    QString suggestedFileName() const;

public slots:
    void randomCompose();
    void generate();
    void showAbout();
    // Reads the set list and the current set again (files added or changed
    // on disk), keeping the chosen files that are still there.
    void reload();

private:
    void buildControls();
    void fillSetList(const QString& preferred);
    void loadSelectedSet();
    void warnAboutLoad(const QString& setName, LayerStack::LoadStatus status);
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
    // The "ﾗﾝﾀﾞﾑ" choice of each slot, kept while the slot is unused.
    std::array<bool, kPartCount> randomWanted_{};
    QCheckBox* doubleSize_ = nullptr;
    QCheckBox* leftHalf_ = nullptr;
    PreviewWidget* preview_ = nullptr;
};

}  // namespace pastiche
