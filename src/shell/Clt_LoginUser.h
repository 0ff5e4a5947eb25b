#pragma once

#include <functional>

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrm_AA_TwoQuery;
class TFrm_WaitLoading1;
struct OperatorValues;
struct RememberedUser;
namespace ui {
class PopupEdit;
}

// The login dialog "系统登陆": identifies the operator by name and password and, on success, sets the
// process-wide operator values. Its creator sets Mode before showing it modally:
// 1 start-up (runs the schema upgrade first; cancelling ends the program),
// 2 change of operator (cancelling keeps the current operator),
// 3 idle lock "离开锁定" (only the current operator's password; the dialog is left only by unlocking or by
//   ending the program: ExitRequested is then set).
class TFrm_Clt_LoginUser : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_LoginUser(QWidget* owner = nullptr);
    ~TFrm_Clt_LoginUser() override;

    int Mode = 1;
    QString RememberedName;
    QString RememberedPassword;
    // Set when the operator chose to end the program from the lock.
    bool ExitRequested = false;

    QLabel* Image1;
    QLabel* Image2;
    QLabel* LB_Title;
    QLabel* Label1;
    ui::PopupEdit* Box_LoginUser; // its pop-up is the operator picker

    QLabel* Label2;
    QLineEdit* MaskEdit1;
    QCheckBox* CheckBox1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QLabel* LB_Ver;
    QLabel* LB_OfficialURL;
    QLabel* LB_Notice;
    QLabel* LB_UseDoc;
    QWidget* PL_TwoQuery;                         // the hidden panel of the picker
    TFrm_AA_TwoQuery* Frm_AA_TwoQuery1 = nullptr; // made when the panel first opens

    void BitBtn1Click();
    void BitBtn2Click();
    void Box_LoginUserPropertiesInitPopup();

    // Steps the workers hand to the UI thread.
    void SetWaitVisible(bool show, const QString& text);
    void FillRememberedUser(const RememberedUser& user);
    void FocusAfterLoad();
    void CompleteLogin(const OperatorValues& values);

    // Closing from the keyboard or the system asks like "取消(&C)".
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetCornerRegion();
    void BuildControls();
    void PlaceControls();
    void StyleFooter();
    void FormShow();
    void StartLoginLoad();
    void LabelClicked(QObject* label);
    void StartMove();

    QPointer<TFrm_WaitLoading1> m_waitWindow;
    bool m_shown = false;
};

struct LoginOutcome {
    bool succeeded = false;
    bool exitRequested = false;
};

// Creates the dialog in the mode (owned by the owner unless LoginWindowUnowned is set), shows it modally,
// destroys it and returns how it ended. When `mayShow` is given it is asked once the dialog is built; if it
// says no, the dialog is destroyed unshown and the login has not succeeded.
LoginOutcome RunLoginDialog(QWidget* owner, int mode, const std::function<bool()>& mayShow = {});
