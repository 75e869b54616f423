#pragma once
// A service request as every screen performs it: fill the packet (own fields,
// then the terminal fields), trace "调用服务" + name + "请求数据:" + text, call,
// trace the reply, read the reply back into the packet and report.
//
//   otc::data::ServiceRequest req(QStringLiteral("svc_cwopt_review"));
//   req.packet().SetValue("c_busin_flag", "1");
//   ...
//   req.addTerminalFields(m_computerInfo);
//   if (req.send(otc::data::ReplyTrace::CallReturned) < 0) { AppMsgWarn(req.errMsg()); return; }
//   QString count = req.replyValue("return_count");

#include <QString>

#include "host/core/HostFunctions.h"
#include "module/data/TkwPackage.h"

namespace otc::data {

// The two wordings of the reply trace; each screen uses the one its form uses.
enum class ReplyTrace {
    CallReturned,  // "调用服务返回：" + reply
    Returned,      // "调用返回" + reply
    Deferred,      // not traced by send(); the caller calls traceReply() later
};

class ServiceRequest {
  public:
    explicit ServiceRequest(QString serviceName, QString route = QStringLiteral("0"), int flag = 1);

    // The request packet before send(), the reply packet after it.
    TkwPackage& packet() { return m_packet; }
    const TkwPackage& packet() const { return m_packet; }

    // l_operator_no (read now), the workstation's IP, MAC and volume serial from
    // info, and the host's extended terminal information (read now), in this order.
    void addTerminalFields(const ComputerInfo& info);
    // The same without l_operator_no, for requests that carry it earlier.
    void addWorkstationFields(const ComputerInfo& info);

    // Writes, traces, calls, traces the reply (unless deferred), then clears the
    // packet and reads the reply into it. Returns the result code.
    int send(ReplyTrace trace = ReplyTrace::CallReturned);
    void traceReply(ReplyTrace trace = ReplyTrace::Returned) const;

    int resultCode() const { return m_code; }
    const QString& requestText() const { return m_requestText; }
    const QString& replyText() const { return m_replyText; }

    // Reply fields; a missing field leaves fallback.
    QString replyValue(const QString& name, const QString& fallback = QString()) const;
    // "ErrMsg" of the reply, or fallback when the reply has none.
    QString errMsg(const QString& fallback = QString()) const {
        return replyValue(QStringLiteral("ErrMsg"), fallback);
    }

  private:
    QString m_service;
    QString m_route;
    int m_flag;
    TkwPackage m_packet;
    QString m_requestText;
    QString m_replyText;
    int m_code = 0;
};

}  // namespace otc::data
