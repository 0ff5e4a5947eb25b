#include "shell/ProgramExit.h"

#include "core/ui/Messages.h"
#include "platform/ui/UnsavedWork.h"

bool ConfirmProgramExit(bool withoutExitQuestion) {
    return ui::confirmDiscardEverywhere() &&
           (withoutExitQuestion || AskYesNo(QStringLiteral("是否确定退出系统？")));
}
