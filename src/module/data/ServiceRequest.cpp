/*
 * Carries one service call from request to reply using a single packet for both. Callers fill the
 * packet and call send(), which turns it into text, passes it to CallService and reads the reply
 * back into the same packet. To send again, the packet must be filled anew.
 */
#include "module/data/ServiceRequest.h"

#include <exception>

#include "module/data/CallService.h"
#include "module/log/Log.h"

namespace otc::data {

ServiceRequest::ServiceRequest(QString serviceName, QString route, int flag)
    : m_service(std::move(serviceName)), m_route(std::move(route)), m_flag(flag) {}

void ServiceRequest::addTerminalFields(const ComputerInfo& info) {
    m_packet.SetValue(QStringLiteral("l_operator_no"), kwGetOperatorNo());
    addWorkstationFields(info);
}

void ServiceRequest::addWorkstationFields(const ComputerInfo& info) {
    m_packet.SetValue(QStringLiteral("vc_ip_address"), info.ipAddress);
    m_packet.SetValue(QStringLiteral("vc_mac"), info.mac);
    m_packet.SetValue(QStringLiteral("vc_volserial_no"), info.volSerialNo);
    m_packet.SetValue(QStringLiteral("vc_terminalinfo_extend"), kwGetTerminalInfo());
}

int ServiceRequest::send(ReplyTrace replyTrace) {
    m_requestText = m_packet.ToText();
    otc::log::Trace(5, QStringLiteral("调用服务") + m_service + QStringLiteral("请求数据:") + m_requestText);
    // Keeps an earlier reply from being taken for this call's.
    m_replyText.clear();
    m_code = CallService(m_service, m_requestText, m_replyText, m_flag, m_route);
    if (replyTrace != ReplyTrace::Deferred) traceReply(replyTrace);
    // Removes the request fields, so that replyValue() cannot return one as if the service had
    // sent it.
    m_packet.Clear();
    m_packet.FromText(m_replyText);
    return m_code;
}

void ServiceRequest::traceReply(ReplyTrace replyTrace) const {
    // Deferred gets the second wording here, like Returned.
    otc::log::Trace(5, (replyTrace == ReplyTrace::CallReturned ? QStringLiteral("调用服务返回：")
                                                               : QStringLiteral("调用返回")) +
                           m_replyText);
}

QString ServiceRequest::replyValue(const QString& name, const QString& fallback) const {
    // Starts as the fallback, which stays when the field is missing.
    QString value = fallback;
    m_packet.GetValue(name, value);
    return value;
}

}  // namespace otc::data
