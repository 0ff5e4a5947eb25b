#pragma once

// Process-wide values of the program. Each is written at start-up, by the settings loader, by the login or
// by the window that owns it, before any worker that reads it starts (workers read them without locks).

#include <QColor>
#include <QString>
#include <atomic>

namespace db {
class ConnectionManager;
}

// --- the program's version, fixed when it is built ---
inline constexpr int VersionTagS = 1;
inline constexpr int SchemaVersion = 5;
inline constexpr int BuildNumber = 2023082901;
inline constexpr double VersionNumber = 9.1;

// --- set again at start-up, in this order ---
inline int ListPageSize = 30;
inline bool LoginSucceeded = false;
inline bool LoginWindowUnowned = true;
inline bool UserInfoWindowUnowned = true;
inline QColor QtyFontColor = QColor(0, 0, 255);
inline QColor PriceFontColor = QColor(255, 0, 0);
inline QColor AmountFontColor = QColor(255, 140, 26);
inline QColor CostPriceFontColor = QColor(255, 53, 154);

// A version number as text, "0.0": 9.1 gives "9.1".
QString VersionText(double number);
// The program's version as text, "9.1".
QString VersionText();
// "V9.1(Build2023082901)[A5-S1]"
QString VersionLabel();

// --- InitGlobals ---
inline QString WaitTextLoading;
inline QString WaitTextSaving;
inline QString WaitTextDeleting;
inline QString WaitTextGridConfig;
inline QString WaitTextBackup;
inline QString NoDataText;
inline QString ShortNoticeText;
inline QString LongNoticeText;
inline QString WebSiteAddress;
inline QString DataPoolName;
inline QString GridCfgPoolName;
inline QString UpdateCfgPoolName;

// --- the rest of start-up ---
inline QString ProductName;
// The joins of the lists and pickers with their column lists: program text for LoadQuery.
inline constexpr char CustomerJoinFrom[] =
    "(aa_company a left join aa_companytype b on a.companytypeid=b.companytypeid)";
inline constexpr char CustomerJoinFields[] = "a.*,b.name as by_companytype";
inline constexpr char GoodsJoinFrom[] =
    "(aa_goods a left join aa_goodstype b on a.goodstypeid=b.goodstypeid)";
inline constexpr char GoodsJoinFields[] = "a.*,b.name as by_goodstype";
inline constexpr char GoodsPriceJoinFrom[] =
    "(aa_goodsprice a left join aa_company b on a.companyid=b.companyid)";
inline constexpr char GoodsPriceJoinFields[] = "a.*,b.name as by_companyname";
inline constexpr char SaleJoinFrom[] = "(ss_sale a left join aa_company b on a.companyid=b.companyid)";
inline constexpr char SaleJoinFields[] =
    "a.*,b.name as by_companyname,b.disc as by_disc,b.useprice as by_useprice";
// A note's rows as its editor showed them when it was saved: by their place, rows stored without one (before
// places were kept) first, each group in key order.
#define KVX_NOTE_ROW_ORDER "a.rowno asc,a.saledetailid asc"
inline constexpr char NoteRowOrder[] = KVX_NOTE_ROW_ORDER;
inline QString AppRoot;
inline QString AppTitle;

// --- data module ---
// Written on the UI thread, read by the download.
inline std::atomic<bool> UpdateCancelled = true;
inline QString UpgraderPath;
inline int UpdateBuildNumber = 0;
inline QString UpdateDownloadUrl;
inline QString UpdateInfoUrl;
// How the update window was opened: 1 by the operator's "在线升级", set before the window opens.
inline int UpdateMode = 0;
// The members "version", "title" and "content" of the last usable version information.
inline QString RemoteVersion;
inline QString RemoteTitle;
inline QString RemoteContent;
// The data module's connection manager; every database operation opens its connection through it.
inline db::ConnectionManager* ConnectionPool = nullptr;

// --- the operator, set by the login ---
inline QString CurrentOperatorName;
inline QString CurrentRoleText;
inline int CurrentStaffId = 0;
inline QString CurrentDepartmentName;
inline QString CurrentRightCodes;
inline int IdleLockMinutes = 0;
inline bool PrintPreviewFlag = false;
inline bool PrintOnSaveDefault = false;

// --- the main window ---
inline int MainClientWidth = 0;
inline int MainClientHeight = 0;

// --- system settings and company information (the settings loader) ---
// Named after their xt_accountset keys (ListPageSize above holds "pagesize"); SystemSettings.cpp declares
// each key with its kind and fall-back.
inline QString softname;
inline bool amtminus = false;
inline QString amtunit;
inline bool printfixed = false;
inline bool lower2upper = false;
inline bool editbillcode = false;
inline bool editbilldate = false;
inline double taxrate = 0;
// Amount mode of the row computation: 0 quantity x price, 1 total weight x price, 2 quantity x size value
// x price, 3 the formula definecalc0.
inline int calcflag = 0;
inline QString modalcalc;
inline QString definecalc0;
inline QString definecalc1;
inline QString definecalc2;
inline QString definecalc3;
inline QString weightcalc;
inline QString mareacalc1;
inline QString mareacalc2;
inline int point_qty = 0;
inline int point_weight = 0;
inline int point_marea = 0;
inline int point_price = 0;
inline int point_amt = 0;
inline int point_ratio = 0;
inline int comma_qty = 0;
inline int comma_weight = 0;
inline int comma_marea = 0;
inline int comma_price = 0;
inline int comma_amt = 0;
inline bool autosave_billboxdata = false;
inline bool input_companyname = false;
inline bool sync_customerdata = false;
// From the xt_userinfo row with the highest key.
inline QString CompanyName;
inline QString CompanyLinkman;
inline QString CompanyPhone;
inline QString CompanyAddress;

// --- defaults for new notes (the defaults loader) ---
inline QString DefaultBatchNoName;
inline QString DefaultDeliveryTypeName;
inline QString DefaultCarNoName;
inline QString DefaultChargeTypeName;
inline QString DefaultSupervisorName;
inline QString DefaultAccountantName;
inline QString DefaultPayeeName;

// File names in the program folder.
QString DataFileName();
QString GridCfgFileName();
QString UpdateCfgFileName();
QString AppPath(const QString& relative);
