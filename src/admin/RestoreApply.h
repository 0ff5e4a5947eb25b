#pragma once

#include "admin/RestoreVerify.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Puts the ticked entries back, the data file first (of several ticked data copies the last one), then,
// only once it is in place, the templates (each into Print/ by its file name, replaced only when
// complete). The data copy gets its derived objects made anew (EnsureDerivedSchema), then replaces the
// data file with the pool closed and the live file's log written back, in one rename: the data file is
// always the old one or the new one, whole. The replaced file is kept in 自动备份数据 as a bare data copy,
// and comes back when the new one does not open. The pool is opened again in every case. "" on success,
// else "恢复备份文件失败！详细信息：" + the reason.
QString RestoreFiles(const QList<RestoreEntry>& ticked);

// Where RestoreFiles keeps the data file it replaces, for a restore at the time given: a name not yet taken.
QString ReplacedDataCopyPath(const QDateTime& time);
