/*
 * Holds the fixed label table of the online screens and the one lookup into it. Each label is a
 * row of string literals, and Get picks the column by language index. The rows have static
 * storage, so OnlineLabel can keep a plain pointer to one and read it again whenever it is
 * enabled.
 */
#include "online/OnlineTexts.h"

// The position in a row is the language index, so all rows must keep the order listed in the
// header; a swapped pair would show the wrong language without any error. A new row needs all
// eleven strings: a shorter one still compiles, but its last entries become null pointers, from
// which Get cannot build a std::string.
const OnlineText OnlineTexts::rooms = {"ROOMS", "КОМНАТЫ", "SALONS", "RÄUME", "SALAS", "SALAS",
                                       "الغرف", "ルーム",  "방",     "房间",  "PHÒNG"};
const OnlineText OnlineTexts::create = {"CREATE", "СОЗДАТЬ", "CRÉER",  "ERSTELLEN", "CREAR", "CRIAR",
                                        "إنشاء",  "作成",    "만들기", "创建",      "TẠO"};
const OnlineText OnlineTexts::random = {"RANDOM",    "СЛУЧАЙНО",  "AU HASARD", "ZUFÄLLIG",
                                        "ALEATORIO", "ALEATÓRIO", "عشوائي",    "ランダム",
                                        "랜덤",      "随机",      "NGẪU NHIÊN"};
const OnlineText OnlineTexts::yourName = {"Your name", "Ваше имя", "Votre nom",  "Dein Name",
                                          "Tu nombre", "Seu nome", "اسمك",       "あなたの名前",
                                          "이름",      "你的名字", "Tên của bạn"};
const OnlineText OnlineTexts::roomName = {"Room name",         "Название комнаты", "Nom du salon", "Raumname",
                                          "Nombre de la sala", "Nome da sala",     "اسم الغرفة",   "ルーム名",
                                          "방 이름",           "房间名",           "Tên phòng"};
const OnlineText OnlineTexts::kick = {"KICK", "ВЫГНАТЬ", "EXCLURE", "RAUSWERFEN", "EXPULSAR", "EXPULSAR",
                                      "طرد",  "キック",  "강퇴",    "踢出",       "ĐUỔI"};
const OnlineText OnlineTexts::start = {"START", "СТАРТ",    "DÉPART", "START", "EMPEZAR", "INICIAR",
                                       "ابدأ",  "スタート", "시작",   "开始",  "BẮT ĐẦU"};
const OnlineText OnlineTexts::searching = {"Searching for an opponent...",
                                           "Поиск соперника...",
                                           "Recherche d'un adversaire...",
                                           "Suche nach einem Gegner...",
                                           "Buscando rival...",
                                           "Procurando adversário...",
                                           "جارٍ البحث عن منافس...",
                                           "対戦相手を検索中...",
                                           "상대를 찾는 중...",
                                           "正在寻找对手...",
                                           "Đang tìm đối thủ..."};
const OnlineText OnlineTexts::noRooms = {
    "No rooms yet",     "Комнат пока нет",        "Aucun salon pour l'instant",
    "Noch keine Räume", "Aún no hay salas",       "Nenhuma sala ainda",
    "لا توجد غرف بعد",  "ルームはまだありません", "아직 방이 없습니다",
    "暂无房间",         "Chưa có phòng"};
const OnlineText OnlineTexts::loading = {"Connecting...", "Подключение...", "Connexion...",   "Verbinden...",
                                         "Conectando...", "Conectando...",  "جارٍ الاتصال...", "接続中...",
                                         "연결 중...",    "正在连接...",    "Đang kết nối..."};

// The range is tested before the cast, since -1 as size_t would be a huge index. With rooms,
// language 3 gives "RÄUME", while -1 and 11 both fall back to entry 0, "ROOMS".
std::string OnlineTexts::Get(const OnlineText& t, int language) {
    return t[language >= 0 && language < 11 ? static_cast<size_t>(language) : 0];
}
