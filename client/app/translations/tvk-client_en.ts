<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>StartupSequence</name>
    <message>
        <source>请输入应用服务器所在主机IP地址:</source>
        <translation>Enter the IP address of the application server&apos;s host:</translation>
    </message>
    <message>
        <source>TVK应用程序将关闭,请重新启动TVK应用程序</source>
        <translation>TVK will close now. Please start TVK again.</translation>
    </message>
</context>
<context>
    <name>tvk::client::TForm1</name>
    <message>
        <source>TVK数字电视用户收费管理系统</source>
        <translation>TVK Digital TV Subscriber Charging System</translation>
    </message>
</context>
<context>
    <name>tvk::client::TForm14</name>
    <message>
        <source>服务器IP设定</source>
        <translation>Server IP Address</translation>
    </message>
    <message>
        <source>客户机与服务器无法建立连接。请输入正确的IP地址，并保证服务器上的Socket Server处于工作状态。</source>
        <translation>The client cannot connect to the server. Enter the correct IP address and make sure that the Socket Server on the server is running.</translation>
    </message>
    <message>
        <source>服务器IP地址：</source>
        <translation>Server IP address:</translation>
    </message>
    <message>
        <source>确定(&amp;C)</source>
        <translation>&amp;Confirm</translation>
    </message>
    <message>
        <source>退出(&amp;E)</source>
        <translation>&amp;Exit</translation>
    </message>
</context>
<context>
    <name>tvk::client::TForm36</name>
    <message>
        <source>数字电视用户管理系统</source>
        <translation>Digital TV Subscriber Management</translation>
    </message>
    <message>
        <source>Version：2.02</source>
        <translation>Version: 2.02</translation>
    </message>
</context>
</TS>
