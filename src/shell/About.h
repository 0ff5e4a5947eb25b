#pragma once

#include <QDialog>

class QLabel;

// The About box "关于我们": a picture, the ownership notice, the version label and the maker's contacts.
class TFrm_About : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_About(QWidget* owner = nullptr);

    QLabel* Image1;
    QLabel* LB_Notice_L;
    QLabel* LB_Ver;
    QLabel* LB_Release; // the source revision of this build
    QLabel* LB_Phone;
    QLabel* LB_QQ;
    QLabel* LB_OfficialURL;

    // Copies the address to the clipboard and opens it in the browser.
    void LB_OfficialURLClick();
    // Copies the account to the clipboard and opens the chat page of the account.
    void LB_QQClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The maker's contacts of the About box.
inline const QString MakerPhone = QStringLiteral("400-000-9191");
inline const QString MakerQQ = QStringLiteral("800009191");
