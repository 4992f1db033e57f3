/*
 * Maps a transport status to a short Russian phrase for the user, through a single switch that
 * keeps no state. Some statuses share a phrase, so the text does not identify the exact failure.
 */
#include "net/http/TransportStatusText.h"

#include "net/http/MHttpResponse.h"

CString TransportStatusText(int status)
{
    switch (status)
    {
    case HTTP_STATUS_NO_ANSWER:
    case HTTP_STATUS_NO_STATUS_LINE:
        return u"Сервер не ответил";
    case HTTP_STATUS_NO_CONNECTION:
        return u"Нет подключения к сети";
    case HTTP_STATUS_HOST_UNRESOLVED:
        return u"Адрес сервера не найден";
    case HTTP_STATUS_CONNECT_FAILED:
        return u"Не удалось подключиться к серверу";
    case HTTP_STATUS_HEAD_NOT_SENT:
    case HTTP_STATUS_BODY_NOT_SENT:
        return u"Запрос не отправлен";
    case HTTP_STATUS_GAVE_UP:
        return u"Сервер не ответил после нескольких попыток";
    case HTTP_STATUS_ANSWER_TOO_LARGE:
        return u"Ответ слишком велик";
    case HTTP_STATUS_TOO_MANY_REDIRECTS:
        return u"Слишком много перенаправлений";
    case HTTP_STATUS_BAD_URL:
        return u"Неверный адрес";
    case HTTP_STATUS_CERTIFICATE_REFUSED:
        return u"Сертификат сервера не принят";
    case HTTP_STATUS_HANDSHAKE_FAILED:
        return u"Не удалось установить защищённое соединение";
    // Bad chunks, bad gzip data, a body cut short and differing lengths all read as a damaged
    // answer.
    case HTTP_STATUS_BAD_CHUNKS:
    case HTTP_STATUS_BAD_GZIP:
    case HTTP_STATUS_BODY_CUT_SHORT:
    case HTTP_STATUS_CONFLICTING_LENGTHS:
        return u"Ответ сервера повреждён";
    case HTTP_STATUS_TIMED_OUT:
        return u"Превышено время ожидания";
    case HTTP_STATUS_TUNNEL_REFUSED:
        return u"Шлюз отказал в соединении";
    // HTTP statuses such as 404 end here, and so does a transport status without a case above:
    // callers must expect an empty text.
    default:
        return CString();
    }
}
