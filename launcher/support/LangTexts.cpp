// The text rows of the launcher's table, in the order en, fr, de, jp, zh_cn, es.
#include "launcher/support/LangTexts.h"

namespace Travok::Gameplay::Modules::Update::LangTexts {

const std::vector<TextRow>& TextRows() {
    static const std::vector<TextRow> rows = {
        {"hotupdate_versioncontrol_noexist",
         {
             "Version Control address does not exist\nTry again?",
             "L'adresse de version de contrôle n'existe pas.\nRéessayer\u00a0?",
             "Versionskontrolladresse existiert nicht\nErneut versuchen?",
             "バージョン管理アドレスが存在しません\nリトライしますか？",
             "版控地址不存在\n是否重试？",
             "El sistema de control de versiones no existe\n¿Quieres intentarlo de nuevo?"
         }},
        {"hotupdate_versioncontrol_failure",
         {
             "Version Control information request failure, Code E1001\nTry again?",
             "Échec de requête d'information de version de contrôle, code E1001\nRéessayer\u00a0?",
             "Aufruf der Versionskontrolldaten fehlgeschlagen, Code E1001\nErneut versuchen?",
             "バージョン管理情報エラーです。コードE1001\nリトライしますか？",
             "版控信息请求异常, 代码E1001\n是否重试？",
             "Error de solicitud de información de control de versión. Código E1001\n¿Quieres intentarlo de nuevo?"
         }},
        {"hotupdate_cdn_noexist",
         {
             "CDN Address does not exist\nTry again?",
             "L'adresse CDN n'existe pas.\nRéessayer\u00a0?",
             "CDN-Adresse existiert nicht\nErneut versuchen?",
             "CDNアドレスが存在しません\nリトライしますか？",
             "cdn地址不存在\n是否重试？",
             "La dirección de CDN no existe\n¿Quieres intentar de nuevo?"
         }},
        {"hotupdate_versioninfo_failure",
         {
             "Version info request error, Code E1002\nTry again？",
             "Erreur de requête d'info de version, code E1002\nRéessayer\u00a0?",
             "Fehler beim Aufruf der Versionskontrolldaten, Code E1002\nErneut versuchen?",
             "バージョン情報エラーです。コードE1002\nリトライしますか？",
             "版本信息请求异常,代码E1002\n是否重试？",
             "Error de solicitud de información de la versión, código E1002\n¿Quieres intentar de nuevo?"
         }},
        {"hotupdate_tip",
         {
             "Tip",
             "Conseil",
             "Hinweis",
             "ヒント",
             "提示",
             "Aviso"
         }},
        {"hotupdate_version_noexist",
         {
             "Non-existed version number local:{0} remote:{1}",
             "Nombre de version non existant local\u00a0: {0} à distance\u00a0: {1}",
             "Nicht existierende Versionsnummer lokal:{0} remote:{1}",
             "存在しないバージョンです local:{0} remote:{1}",
             "不存在的版本号 local:{0} remote:{1}",
             "El número de versión no existe local:{0} remote:{1}"
         }},
        {"hotupdate_appversion_new",
         {
             "New app version found {0}\nPress to proceed update",
             "Nouvelle version du jeu trouvée {0}\nAppuie pour mettre à jour.",
             "Neue Anwendungsversion gefunden {0}\nDrücken, um mit der Aktualisierung fortzufahren",
             "新バージョン {0}が見つかりました\nタップして更新する",
             "发现新版本 {0}\n请点击前往更新",
             "Se encontró una nueva versión de la aplicación {0}\nOprime para continuar con la actualización"
         }},
        {"hotupdate_resversion_new",
         {
             "New resource version found\nProceed to update？",
             "Nouvelle version de ressource trouvée.\nMettre à jour\u00a0?",
             "Neue Ressourcenversion gefunden\nMit Aktualisierung fortfahren?",
             "更新データが見つかりました\n更新しますか？",
             "发现更新资源\n您是否要前去更新？",
             "Se encontró una nueva versión de recursos\n¿Quieres continuar con la actualización?"
         }},
        {"hotupdate_versioninfo_parse_error",
         {
             "Remote version info parse error\nTry again？",
             "Erreur d'analyse d'info de version à distance.\nRéessayer\u00a0?",
             "Fehler beim Verarbeiten der Remote-Versionsdaten\nErneut versuchen?",
             "リモートバージョン情報解析エラー\nリトライしますか？",
             "远程版本信息解析异常\n是否重试？",
             "Error de análisis de información de la versión remota\n¿Quieres intentar de nuevo?"
         }},
        {"hotupdate_versiondata_failure",
         {
             "Version data list update error, Code E1006\nTry again?",
             "Erreur de mise à jour de liste de données de version, code E1006\nRéessayer\u00a0?",
             "Fehler beim Aktualisieren der Versionsdatenliste, Code E1006\nErneut versuchen?",
             "バージョンリスト更新失敗。コードE1006\nリトライしますか？",
             "版本列表更新失败, 代码E1006\n是否重试?",
             "Error de actualización de la lista de datos de versión, código E1006\n¿Quieres intentar de nuevo?"
         }},
        {"hotupdate_network_wifi",
         {
             "Wi-Fi",
             "Wi-Fi",
             "Wi-Fi",
             "Wi-Fi",
             "Wi-Fi",
             "Wi-Fi"
         }},
        {"hotupdate_network_mobile",
         {
             "Mobile Network",
             "Réseau mobile",
             "Mobiles Netzwerk",
             "モバイルネットワーク",
             "移动网络",
             "Red móvil"
         }},
        {"hotupdate_resversion_download_confirm",
         {
             "New resource version found\n Current network is {0}\n"
             " Would you like to download the update with a file size of {1}？",
             "Nouvelle version de ressource trouvée.\nLe réseau actuel est\u00a0: {0}\n"
             "Télécharger la mise à jour d'une taille de {1}\u00a0?",
             "Neue Ressourcenversion gefunden\n Aktueller Verbindungstyp: {0}\n"
             " Möchtest du das Update (Dateigröße: {1}) herunterladen?",
             "新しいデータパックが見つかりました\n 現在のネットワークは{0}です\n サイズ{1}の更新をダウンロードしますか？",
             "发现有新的资源包\n当前网络为{0}\n是否下载{1}大小的更新？",
             "Nueva versión de recursos encontrada\n   La red actual es {0}\n"
             "   ¿Quieres descargar esta actualización? El tamaño del archivo es de {1}."
         }},
        {"hotupdate_version_code",
         {
             "v {0}",
             "v {0}",
             "v {0}",
             "v {0}",
             "v {0}",
             "v {0}"
         }},
        {"hotupdate_update_check",
         {
             "Checking version info",
             "Recherche de mise à jour",
             "Auf Updates überprüfen",
             "更新チェック",
             "正在检查版本信息",
             "Orvandel se está actualizando en este momento"
         }},
        {"hotupdate_load_dll",
         {
             "Checking your Pass to Tessarine",
             "Checking your Pass to Tessarine",
             "Checking your Pass to Tessarine",
             "Checking your Pass to Tessarine",
             "正在检查Selmarch通行证",
             "Se está revisando tu pase a Tessarine"
         }},
        {"hotupdate_init_module",
         {
             "Welcome to Tessarine!",
             "Welcome to Tessarine!",
             "Welcome to Tessarine!",
             "Welcome to Tessarine!",
             "欢迎来到Selmarch",
             "Welcome to Tessarine!"
         }},
        {"hotupdate_download_speed",
         {
             "Download Speed: {0}/s [{1}]",
             "Vitesse de téléchargement\u00a0: {0}/s [{1}]",
             "Download-Geschwindigkeit: {0}/s [{1}]",
             "ダウンロード速度：{0}/秒 [{1}]",
             "下载速度: {0}/秒 [{1}]",
             "Velocidad de descarga: {0}/s [{1}]"
         }},
        {"hotupdate_network_unstable",
         {
             "Your network is unstable\nPlease check your connection",
             "Ta connexion est instable.\nVérifie ta connexion.",
             "Dein Netzwerk ist instabil\nÜberprüfe bitte deine Verbindung",
             "ネットワークの状態が不安定です。\nネットワークを確認してください",
             "您的网络不稳定\n请检查网络",
             "Tu red es inestable\nComprueba tu conexión"
         }},
        {"hotupdate_confirm",
         {
             "CONFIRM",
             "CONFIRMER",
             "BESTÄTIGEN",
             "確認",
             "确定",
             "CONFIRMAR"
         }},
        {"hotupdate_cancel",
         {
             "CANCEL",
             "ANNULER",
             "ABBRECHEN",
             "取消",
             "取消",
             "CANCELAR"
         }},
        {"hotupdate_wifi_to_carrier",
         {
             "Current network is {0}\n Would you like to download the update with a file size of {1}？",
             "Le réseau actuel est\u00a0: {0}\nTélécharger la mise à jour d'une taille de {1}\u00a0?",
             "Aktueller Verbindungstyp: {0}\n Möchtest du das Update (Dateigröße: {1}) herunterladen?",
             "現在のネットワークは{0}です\n サイズ{1}の更新をダウンロードしますか？",
             "您当前使用的是{0}，继续更新会产生流量({1})，是否继续？",
             "La red actual es {0}\n   ¿Quieres descargar esta actualización? El tamaño del archivo es de {1}."
         }},
        {"sdk_init_error_1",
         {
             "Failed to initialize SDK. Exit the game and try to restart.",
             "Initialisation du SDK impossible. Essaie de quitter et redémarrer le jeu.",
             "SDK konnte nicht initialisiert werden. Beende das Spiel und starte es neu.",
             "SDKの初期化に失敗しました。ゲームからログアウトして再起動してください",
             "SDK初始化失败，请退出游戏尝试重新启动",
             "No se pudo iniciar SDK. Sal del juego y reinicia."
         }},
        {"sdk_login_error_1",
         {
             "SDK login failed.\n Error code ({0})",
             "Échec de l'enregistrement SDK.\n Code d'erreur ({0})",
             "SDK-Login fehlgeschlagen.\n Fehlercode ({0})",
             "SDKログイン失敗\n エラーコード({0})",
             "SDK登录失败\n 错误码({0})",
             "Inicio SDK fallido.\n Código de error ({0})"
         }},
        {"pre_download_tips",
         {
             "Unzipping in progress, this process will not consume any data.[{0}]",
             "Unzipping in progress, this process will not consume any data.[{0}]",
             "Unzipping in progress, this process will not consume any data.[{0}]",
             "Unzipping in progress, this process will not consume any data.[{0}]",
             "正在解压，该过程不会消耗流量。[{0}]",
             "Unzipping in progress, this process will not consume any data.[{0}]"
         }},
        {"hotupdate_launch_failed",
         {
             "The game could not be started ({0}). Please restart it.",
             "Le jeu n'a pas pu démarrer ({0}). Veuillez le relancer.",
             "Das Spiel konnte nicht gestartet werden ({0}). Bitte starte es neu.",
             "ゲームを起動できませんでした（{0}）。再起動してください。",
             "游戏无法启动（{0}），请重新启动。",
             "No se pudo iniciar el juego ({0}). Vuelve a iniciarlo."
         }},
    };
    return rows;
}

}  // namespace Travok::Gameplay::Modules::Update::LangTexts
